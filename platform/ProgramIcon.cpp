/*
 * Decodes the bundle's icon bytes as PNG anew on each call; nothing is cached here.
 */
#include "ProgramIcon.h"

#include <QPixmap>

#include "ProgramResources.h"

QIcon ProgramIcon() {
    const auto* bytes = ProgramResources().find({"ICON", "MAINICON"});
    if (!bytes) return {};
    QPixmap pixmap;
    if (!pixmap.loadFromData(bytes->data(), static_cast<uint>(bytes->size()), "PNG")) return {};
    return QIcon(pixmap);
}
