// The window's icon comes from the resources the executable carries: a PNG image shows once the
// window does, anything else leaves the desktop's default.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "Form.h"
#include "ProgramResources.h"

namespace {

std::vector<uint8_t> pngOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

TEST(ProgramIcon, FormsShowThePngTheExecutableCarries) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> item;
        bool shown;
    };
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    const Case cases[] = {
        {"a PNG image", pngOf({48, 48}, QColor(200, 30, 40)), true},
        {"no icon", std::nullopt, false},
        {"bytes that are no image", text, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle::ResourceBundle resources;
        if (c.item) resources.setItem({"ICON", "MAINICON"}, *c.item);
        UseProgramResources(resources);
        TForm form(0, 0, 200, 150, QStringLiteral("icon"));
        form.show();
        const QIcon icon = form.windowIcon();
        if (c.shown) {
            const QImage shown = icon.pixmap(QSize(48, 48)).toImage();
            ASSERT_EQ(shown.size(), QSize(48, 48));
            EXPECT_EQ(shown.pixelColor(24, 24), QColor(200, 30, 40));
        } else {
            // Without an icon of its own the form shows the application's, none in tests.
            EXPECT_TRUE(icon.pixmap(QSize(48, 48)).isNull());
        }
    }
    UseProgramResources({});
}

}  // namespace
