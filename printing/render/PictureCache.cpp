#include "printing/render/PictureCache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "printing/richtext/PicturePixels.h"

namespace printing::render {

const QImage& PictureCache::imageOf(const RichPicture& picture) {
    auto key = std::make_tuple(picture.data, picture.width, picture.height);
    auto it = images_.find(key);
    if (it == images_.end()) it = images_.emplace(std::move(key), decode(picture)).first;
    return it->second;
}

QImage PictureCache::decode(const RichPicture& picture) {
    if (picture.kind == RichPicture::Kind::Other || picture.data.empty()) return {};
    QByteArray bytes = QByteArray::fromRawData(picture.data.data(), static_cast<qsizetype>(picture.data.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    // Data named the other kind still shows, as it always did; no other decoder is let at it.
    QImageReader reader(&buffer);
    if (reader.format() != "png" && reader.format() != "jpeg") return {};
    // What decoding makes is what the header declares, whatever data follows it.
    const QSize own = reader.size();
    if (own.width() <= 0 || own.height() <= 0) return {};
    const PixelSize ownPixels{static_cast<std::uint32_t>(own.width()), static_cast<std::uint32_t>(own.height())};
    if (ownPixels.count() > kMaxDecodedPixels - pixels_) return {};
    pixels_ += ownPixels.count();
    ++decoded_;
    const PixelSize drawn = drawnPixels(picture, ownPixels);
    const QSize target(static_cast<int>(drawn.width), static_cast<int>(drawn.height));
    // The JPEG decoder scales as it decodes; another picture is scaled once decoded.
    if (target != own) reader.setScaledSize(target);
    return reader.read();
}

}  // namespace printing::render
