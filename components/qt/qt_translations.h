#pragma once

namespace components {

// Makes what Qt itself draws (dialogs, buttons, context menus) speak the
// user's language: Qt's own catalog from the system where it has one, else
// the program's, which holds the languages Qt has none for. The program's
// own texts are Macedonian whatever the language. Needs the application
// object; the translators live as long as it does.
void InstallQtTranslations();

}  // namespace components
