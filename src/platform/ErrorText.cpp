/*
 * Gets an exception's text by rethrowing it and matching its type, then brings the message bytes
 * to UTF-8.
 */
#include "platform/ErrorText.h"

#include "platform/Codepage.h"
#include "platform/SysUtils.h"

#include <new>

std::string MessageToUtf8(std::string_view bytes) {
    bool ascii = true;
    for (const unsigned char c : bytes)
        ascii = ascii && c < 0x80;
    if (!ascii && IsUtf8(bytes))
        return std::string(bytes);
    return AnsiToUtf8(bytes);
}

std::string ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return MessageToUtf8(e.Message());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, whose handler would return what()
        // instead of this fixed text.
        return "Out of memory";
    } catch (const std::exception& e) {
        return MessageToUtf8(e.what());
    } catch (...) {
        return "Unknown error";
    }
}
