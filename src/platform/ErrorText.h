#pragma once
// The text every front end shows for an error, in UTF-8.

#include <exception>
#include <string>
#include <string_view>

// Messages are bytes: text that decodes as UTF-8 and uses more than ASCII is
// taken as UTF-8 (file names); anything else is story text in Windows-1252.
std::string MessageToUtf8(std::string_view bytes);
// The message of the exception ("Out of memory" when memory ran out,
// "Unknown error" for what is no exception).
std::string ExceptionMessage(std::exception_ptr error);
