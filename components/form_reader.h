#pragma once

#include <string>

#include "components/form_description/read_error.h"

namespace components {

class TForm;

// Builds a form from its description, a Qt Designer form (.ui): sets the
// form's own properties, creates its components in the order given, sets
// the properties the description stores, applies the tab order, and binds
// each connection to the form's published handler of that name. Anything
// the description names that does not exist (a class, a property, a
// component, a handler) is an EReadError: a button must never be silently
// dead. Every back end takes the same classes and properties.
//
// description names a file; on Windows, a name without a folder that is no
// file names the executable's RCDATA resource that holds it ("Unit1.ui").
void ReadForm(TForm& form, const std::string& description);

}  // namespace components
