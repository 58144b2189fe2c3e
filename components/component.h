#pragma once

namespace components {

// What every component of ours shares with the form reader.
class TComponent {
 public:
  virtual ~TComponent() = default;

  // Called once the form reader has set all the properties the description
  // stores, for settings that depend on one another.
  virtual void Loaded() {}
};

}  // namespace components
