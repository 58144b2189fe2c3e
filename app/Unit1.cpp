#include "app/Unit1.h"

#include <string>

#include "components/form_reader.h"
#include "components/save_progress.h"
#include "components/wait_cursor.h"
#include "listing/list_range.h"
#include "listing/listing_file.h"

namespace app {

TForm1* Form1 = nullptr;

// Where the build keeps form descriptions: TARVELO_FORMS comes before the name.
const std::string TForm1::kDescription = TARVELO_FORMS "Unit1.ui";

TForm1::TForm1(const std::string& description) : TForm("TForm1") {
  components::ReadForm(*this, description);
  // Find comes after ReadForm, which has to fill the form first; the names must match the
  // description's.
  re1 = Find<components::TRichEdit>("re1");
  Edit1 = Find<components::TEdit>("Edit1");
  Edit2 = Find<components::TEdit>("Edit2");
  Button1 = Find<components::TButton>("Button1");
  Button2 = Find<components::TButton>("Button2");
  SaveDialog1 = Find<components::TSaveDialog>("SaveDialog1");
  Button3 = Find<components::TButton>("Button3");
  Label1 = Find<components::TLabel>("Label1");
  Label2 = Find<components::TLabel>("Label2");
}

const components::THandlerTable& TForm1::PublishedHandlers() const {
  // Built on the first call and shared by all instances.
  static const components::THandlerTable handlers = components::Publish<TForm1>({
      {"Button1Click", &TForm1::Button1Click},
      {"Button2Click", &TForm1::Button2Click},
      {"Button3Click", &TForm1::Button3Click},
  });
  return handlers;
}

void TForm1::Button1Click(TObject* /*Sender*/) {
  // A long listing keeps the window from answering until it ends.
  const components::TWaitCursor busy;
  listing::ListRange(Edit1->Text(), Edit2->Text(), *re1);
}

void TForm1::Button2Click(TObject* /*Sender*/) {
  if (!SaveDialog1->Execute()) return;
  const std::string target = listing::ListingFileName(SaveDialog1->NativeFileName());
  components::TSaveProgress progress(this);
  progress.Save(target, re1->Text());
}

void TForm1::Button3Click(TObject* /*Sender*/) { Close(); }

}  // namespace app
