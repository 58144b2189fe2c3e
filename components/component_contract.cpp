// The interface app/ and the form reader are written against, checked on
// every back end: a back end whose component declares a member otherwise
// (another type, a missing setter) does not build.
#include <concepts>
#include <exception>
#include <functional>
#include <string>

#include "components/application.h"
#include "components/button.h"
#include "components/edit.h"
#include "components/font_description.h"
#include "components/form.h"
#include "components/form_reader.h"
#include "components/label.h"
#include "components/message_box.h"
#include "components/object.h"
#include "components/program_identity.h"
#include "components/rich_edit.h"
#include "components/save_dialog.h"
#include "components/save_progress.h"
#include "listing/listing_file.h"
#include "listing/output_area.h"

namespace components {
namespace {

// A requires-expression is only checked, never run, so no control is created here. Getters go
// through a const reference, so one not declared const fails; convertible_to lets it return a
// std::string or a const reference to one.
template <typename T>
concept Control = requires(T& control, const T& read, int n, const std::string& text) {
  control.SetBounds(n, n, n, n);
  control.SetAccessibleName(text);
  { read.AccessibleName() } -> std::convertible_to<std::string>;
};

// same_as compares the exact type of the call, so Text() has to return std::string by value; a
// const std::string& would fail here, though convertible_to would take it.
template <typename T>
concept Captioned = Control<T> && requires(T& control, const T& read, const std::string& text) {
  control.SetText(text);
  { read.Text() } -> std::same_as<std::string>;
};

template <typename T>
concept Label = Captioned<T> && requires(T& label, bool flag) {
  label.SetAutoSize(flag);
  { label.AutoSize() } -> std::same_as<bool>;
};

template <typename T>
concept Edit = Captioned<T> && requires(T& edit, bool flag) {
  edit.SetAutoSelect(flag);
  { edit.AutoSelect() } -> std::same_as<bool>;
  edit.SetAutoSize(flag);
  { edit.AutoSize() } -> std::same_as<bool>;
};

// The member itself must bind to TNotifyEvent&, so that a handler can be assigned to it; a const
// member fails.
template <typename T>
concept Button = Captioned<T> && requires(T& button) {
  { button.OnClick } -> std::convertible_to<TNotifyEvent&>;
};

// Built on Control, not Captioned: an area's Text() gives a listing::AreaText, as in
// OutputAreaSurface, which Captioned's same_as<std::string> would refuse. derived_from also
// demands that the base be public and unambiguous.
template <typename T>
concept RichEdit = Control<T> && std::derived_from<T, listing::OutputArea> &&
    requires(T& area, int n, bool flag, typename T::TScrollStyle style) {
  area.SetMaxLength(n);
  { area.MaxLength() } -> std::same_as<int>;
  area.SetPlainText(flag);
  area.SetScrollBars(style);
  // Names the enumerator through the class, so a TScrollStyle turned into an enum class would fail
  // here.
  area.SetScrollBars(T::ssBoth);
  area.SetWantReturns(flag);
  area.SetWantTabs(flag);
  area.SetHideSelection(flag);
  { area.WordWrap() } -> std::same_as<bool>;
};

template <typename T>
concept SaveDialog = requires(T& dialog, const T& read, const std::string& text) {
  dialog.SetFilter(text);
  { read.Filter() } -> std::convertible_to<std::string>;
  dialog.SetFileName(text);
  { read.FileName() } -> std::convertible_to<std::string>;
  { read.NativeFileName() } -> std::same_as<std::string>;
  { dialog.Execute() } -> std::same_as<bool>;
};

// PublishedHandlers() must return a reference to the table, not a copy. The template keyword makes
// Find<TButton> parse as a template call, since the type of read depends on T.
template <typename T>
concept Form = requires(T& form, const T& read, int n, const std::string& text,
                        const TFontDescription& font) {
  { read.ClassName() } -> std::convertible_to<std::string>;
  form.SetLeft(n);
  form.SetTop(n);
  form.SetWidth(n);
  form.SetHeight(n);
  form.SetClientSize(n, n);
  form.SetCaption(text);
  { read.Caption() } -> std::same_as<std::string>;
  form.SetFont(font);
  form.Show();
  form.Close();
  { read.PublishedHandlers() } -> std::same_as<const THandlerTable&>;
  { read.template Find<TButton>("Button1") } -> std::same_as<TButton*>;
};

template <typename T>
concept SaveProgress = std::constructible_from<T, TForm*> &&
    requires(T& progress, const std::string& name, const listing::AreaText& text,
             const SaveWorker::Save& save) {
  progress.Save(name, text);
  progress.Run(std::uint64_t{0}, save);
};

template <typename T>
concept Application = std::constructible_from<T, const char*> &&
    requires(T& application, const T& read, const std::string& text,
             const ProgramIdentity& identity, std::exception_ptr error,
             std::function<void(std::exception_ptr)> display) {
  application.Initialize(identity);
  application.SetTitle(text);
  { read.Title() } -> std::same_as<std::string>;
  { application.Run() } -> std::same_as<int>;
  application.SetExceptionDisplay(display);
  // Called through the type, so HandleException must be static, as ApplicationCore declares it.
  // Instance() must give exactly T*: one returning ApplicationCore* fails.
  T::HandleException(error);
  { T::Instance() } -> std::same_as<T*>;
};

// A concept alone rejects nothing; these asserts apply each one to the back end the headers chose
// and stop the build on a mismatch.
static_assert(Label<TLabel>);
static_assert(Edit<TEdit>);
static_assert(Button<TButton>);
static_assert(RichEdit<TRichEdit>);
static_assert(SaveDialog<TSaveDialog>);
static_assert(Form<TForm>);
static_assert(SaveProgress<TSaveProgress>);
static_assert(Application<TApplication>);
// Compares the whole function type: a second overload makes the address ambiguous, and noexcept,
// part of the type since C++17, makes same_as false.
static_assert(std::same_as<decltype(&ReadForm), void (*)(TForm&, const std::string&)>);
static_assert(
    std::same_as<decltype(&ShowErrorMessage), void (*)(const std::string&, const std::string&)>);

}  // namespace
}  // namespace components
