#pragma once
// --export-web: one HTML file that plays a story in any browser, made from
// the web reader with the story, its pictures and linked stories inside it.

#include "app/WebBook.h"

#include <functional>
#include <string>
#include <vector>

struct TOptions;

// Writes the book -o names; returns the exit code. Errors are thrown as the
// other headless modes throw them.
int RunExportWeb(const TOptions& options);

// Where the web reader may be, for a program in `programDir`: installed
// beside it, or built beside its build folder.
std::vector<std::string> WebReaderPlaces(const std::string& programDir);

// The book: the reader's page with only the faces the stories draw with, the
// files in it, and the story's title in its caption. `read` gives a file's
// bytes. Throws when the page is not a web reader's.
std::string MakeWebBook(const std::string& readerPage, const TBookContents& book, int version,
                        const std::function<std::string(const std::string&)>& read);
