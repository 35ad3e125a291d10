#pragma once
// A JPEG whose header lies: 16x16 pixels of data whose frame header declares another size. A
// decoder makes the whole declared picture of the few bytes there are (the rest grey).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <string>

namespace testsupport {

inline std::string lyingJpeg(int declaredWidth, int declaredHeight) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    std::string jpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // SOF0: FF C0, its length (2 bytes), the precision (1), the height (2) and the width (2).
    const std::size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos) return {};
    jpeg[frame + 5] = static_cast<char>(declaredHeight >> 8);
    jpeg[frame + 6] = static_cast<char>(declaredHeight & 0xFF);
    jpeg[frame + 7] = static_cast<char>(declaredWidth >> 8);
    jpeg[frame + 8] = static_cast<char>(declaredWidth & 0xFF);
    return jpeg;
}

}  // namespace testsupport
