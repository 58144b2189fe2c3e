#pragma once

#include <string>

#include "components/button.h"
#include "components/edit.h"
#include "components/form.h"
#include "components/label.h"
#include "components/rich_edit.h"
#include "components/save_dialog.h"

namespace app {

using components::TObject;

// The main window: two bound fields, the output area and three commands.
// Its layout and settings come from the form description Unit1.ui.
class TForm1 : public components::TForm {
 public:
  // The description the window is built from; a test may name another.
  static const std::string kDescription;

  explicit TForm1(const std::string& description = kDescription);

  components::TRichEdit* re1;
  components::TEdit* Edit1;
  components::TEdit* Edit2;
  components::TButton* Button1;
  components::TButton* Button2;
  components::TSaveDialog* SaveDialog1;
  components::TButton* Button3;
  components::TLabel* Label1;
  components::TLabel* Label2;

  // Published: the description binds its connections to these by name.
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);

  const components::THandlerTable& PublishedHandlers() const override;
};

// The main window, once start-up has made it.
extern TForm1* Form1;

}  // namespace app
