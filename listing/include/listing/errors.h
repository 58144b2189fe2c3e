#pragma once

#include <exception>
#include <string>

namespace listing {

// Every failure the user can cause is one of these: an exception that carries
// the message to show, in UTF-8. Only the error display catches them.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message);

  const char* what() const noexcept override;
  const std::string& Message() const noexcept { return message_; }

  // The class's own name, as the start-up failure box names it.
  virtual const char* ClassName() const noexcept;

 private:
  std::string message_;
};

// A text that is no valid number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override;
};

// A file that could not be created or opened for writing.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override;
};

// A resource ran out: a write that failed, an output area that is full.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override;
};

// A command that the user stopped part way. It carries no message, and the
// error display shows nothing for it.
class ECancelled : public Exception {
 public:
  ECancelled() : Exception(std::string()) {}
  const char* ClassName() const noexcept override;
};

}  // namespace listing
