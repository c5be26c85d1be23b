#pragma once
// The standard error display: how an error that ends an event is shown to the user.

#include <QString>

#include <functional>
#include <string_view>

namespace spirocut {

// The application title: the caption of every error box.
inline constexpr char kApplicationTitle[] = "Spirocut";

// The text of the error box for an error's message: a full stop is appended when the message
// is not empty and its last character (as a raw 8-bit code) sorts after ".".
QString ErrorBoxText(std::string_view message);

// Shows the text modally: caption "Spirocut", stop icon, OK button.
void ShowStandardError(const QString& text);

// Where the window sends the text of an error box; the program uses ShowStandardError, tests
// record the texts instead of blocking on a modal box.
using ErrorDisplay = std::function<void(const QString& text)>;

} // namespace spirocut
