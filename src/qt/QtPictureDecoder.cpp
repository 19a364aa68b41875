// Picture formats through Qt's image readers, which also work without a
// QGuiApplication (the core tools and fuzzers have none).
#include "platform/PictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace {

class TQtPictureDecoder final : public TPictureDecoder {
public:
    TQtPictureDecoder(int fd, const std::string& fileName) : FFileName(fileName) {
        // DontCloseHandle leaves the descriptor open when FFile goes, so closing fd stays with the
        // caller, also after the throw below.
        if (!FFile.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw EInvalidGraphic("Cannot open picture file " + QuotedName(fileName) + ": " +
                                  FFile.errorString().toStdString());
        // The reader keeps a bare pointer to FFile. FFile is declared before FReader, so it is
        // destroyed after it.
        FReader.setDevice(&FFile);
    }

    std::string Format() override { return FReader.format().toStdString(); }

    std::optional<std::pair<long long, long long>> HeaderSize() override {
        const QSize size = FReader.size();
        // An invalid size means the reader could not tell the size without decoding.
        if (!size.isValid())
            return std::nullopt;
        return std::pair<long long, long long>(size.width(), size.height());
    }

    // The division drops a partial MiB, so one is added. That also keeps a tiny budget off 0,
    // which Qt takes as no limit. A budget of 1,000,000 pixels is 4,000,000 bytes, 3 whole MiB,
    // and gives a limit of 4.
    TBitmap Decode(long long pixelBudget,
                   const std::function<void(long long, long long)>& check) override {
        // In MiB, at four bytes a pixel.
        FReader.setAllocationLimit(static_cast<int>(pixelBudget * 4 / (1024 * 1024)) + 1);
        QImage image;
        if (!FReader.read(&image) || image.isNull())
            throw EInvalidGraphic("Cannot read picture file " + QuotedName(FFileName) + ": " +
                                  FReader.errorString().toStdString());
        // Runs on the size really decoded, before the conversion and the copy take more memory; a
        // throw from it ends the decoding here.
        check(image.width(), image.height());
        // ARGB32 fixes a pixel at 32 bits, which the four bytes a pixel in the copy below rely on.
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            throw EInvalidGraphic("Cannot read picture file " + QuotedName(FFileName) +
                                  ": out of memory");
        TBitmap bitmap;
        bitmap.Width = image.width();
        bitmap.Height = image.height();
        bitmap.Pixels.resize(static_cast<std::size_t>(bitmap.Width) * bitmap.Height);
        // Copying by row keeps the result free of QImage's own stride. At width 3, row 2 starts at
        // pixel 6 and takes 12 bytes.
        for (int y = 0; y < bitmap.Height; ++y)
            std::memcpy(bitmap.Pixels.data() + static_cast<std::size_t>(y) * bitmap.Width,
                        image.constScanLine(y), static_cast<std::size_t>(bitmap.Width) * 4);
        return bitmap;
    }

private:
    std::string FFileName;
    QFile FFile;
    QImageReader FReader;
};

} // namespace

void PreparePictureDecoders() {
    // Asking a reader of each format whether it can read loads that format's
    // plugin, here.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // Empty, so no picture is ever decoded; the answer of canRead() is dropped.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader(&nothing, format).canRead();
    }
}

std::unique_ptr<TPictureDecoder> OpenPictureDecoder(int fd, const std::string& fileName) {
    return std::make_unique<TQtPictureDecoder>(fd, fileName);
}
