#pragma once
// Decoding of picture formats the platform core does not read itself (PNG,
// JPEG, GIF and uncompressed BMP). The program's backend provides it: the Qt
// one on the desktop and in the tools. The core opens the file, checks what
// its header claims and keeps what was decoded.

#include "platform/Graphics.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class TPictureDecoder {
public:
    virtual ~TPictureDecoder() = default;
    // The format the content shows: "bmp", "png", "jpeg", "gif", another
    // name, or empty when no decoder knows it.
    virtual std::string Format() = 0;
    // Width and height as the header gives them, when it gives them.
    virtual std::optional<std::pair<long long, long long>> HeaderSize() = 0;
    // The pixels as 0xAARRGGBB, not premultiplied; decoding uses memory for
    // at most `pixelBudget` pixels. `check` sees the decoded size before the
    // pixels are converted and copied, and may raise. Raises EInvalidGraphic
    // with the reason.
    virtual TBitmap Decode(long long pixelBudget,
                           const std::function<void(long long, long long)>& check) = 0;
};

// Readies every decoder on the calling thread, which must outlive the threads
// that decode: a backend that loads its decoders as plugins (Qt's image
// plugins) ties each to the thread that first needs it, and one whose thread
// has ended is left dangling when the program exits. A program that decodes
// on a thread of its own calls this first, from its main thread.
void PreparePictureDecoders();

// A decoder reading the open file `fd` (not owned, at offset 0); fileName
// goes into its messages.
std::unique_ptr<TPictureDecoder> OpenPictureDecoder(int fd, const std::string& fileName);
