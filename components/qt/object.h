#pragma once

#include <QObject>
#include <functional>

namespace components {

// Every component is a Qt object; handlers receive the one that fired.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace components
