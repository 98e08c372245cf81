#include "ProgramIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

#include "ProgramResources.h"

namespace {

QImage Decode(QByteArray data) {
    QBuffer buffer(&data);
    // The item is a PNG image and nothing else: a reader that does not ask every image plugin
    // of the system whether it knows the bytes decodes it in half the time.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A copy of the item: the resources are the program's to replace meanwhile.
QByteArray IconBytes() {
    const auto* bytes = ProgramResources().find({"ICON", "MAINICON"});
    if (!bytes) return {};
    return {reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())};
}

}  // namespace

QIcon IconOf(const QImage& image) {
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

std::future<QImage> ReadProgramIcon() {
    QByteArray bytes = IconBytes();
    if (bytes.isEmpty()) return std::async(std::launch::deferred, [] { return QImage(); });
    // Without a thread to spare, the image is decoded when it is asked for.
    return std::async(std::launch::async | std::launch::deferred,
                      [bytes = std::move(bytes)] { return Decode(bytes); });
}
