#include "components/save_dialog.h"

namespace components {

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

}  // namespace components
