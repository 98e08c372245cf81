#include "ProgramIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

#include "ProgramResources.h"

QIcon ProgramIcon() {
    const auto* bytes = ProgramResources().find({"ICON", "MAINICON"});
    if (!bytes) return {};
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    // The item is a PNG image and nothing else: a reader that does not ask every image plugin
    // of the system whether it knows the bytes decodes it in half the time, before the window
    // can show.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return QIcon(QPixmap::fromImage(image));
}
