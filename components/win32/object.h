#pragma once

#include <functional>
#include <string>

namespace components {

// The base of every component: what a form finds it by, and what a handler
// is told fired.
class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace components
