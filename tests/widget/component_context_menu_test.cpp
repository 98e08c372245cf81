// The movie's ContextMenu in the component's real right-click menu: its items above the built-in
// ones it keeps, and its callback run when one is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "ControlData.h"
#include "EngineComponent.h"
#include "MovieBuilder.h"
#include "ScriptCompiler.h"
#include "test_files.h"

namespace {

// Builds a small movie whose script installs a ContextMenu, loads it into a real component inside
// a widget and sends a right button press. A zero-delay timer queued beforehand finds the open
// popup, lists its items and chooses one with the Return key. The test then compares the listing
// and reads the root clip's x, which the chosen item's callback sets.
std::vector<uint8_t> menuMovie() {
    builder::MovieBuilder m({.version = 7, .width = 200, .height = 100});
    // 'Greyed' passes true for separatorBefore and false for enabled, which gives the "-" above it
    // and the "(off)" mark in the expected listing.
    builder::addDoAction(
        m, builder::compileScript(
               "m = new ContextMenu(); m.builtInItems.loop = false;"
               "m.customItems.push(new ContextMenuItem('Hello', function (obj, item) {"
               "  _root._x = item.caption.length; }));"
               "m.customItems.push(new ContextMenuItem('Greyed', null, true, false));"
               "_root.menu = m;")
               .op(builder::op::Stop));
    m.showFrame();
    return m.build();
}

TEST(ComponentContextMenu, TheMoviesItemsShowAboveTheBuiltInOnesItKeepsAndRunTheirCallback) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("menu.swf"));
    testfiles::Write(path.toStdString(), menuMovie());
    QWidget window;
    window.resize(200, 100);
    EngineComponent component;
    component.LoadSavedState(MoviePlayerEx1ControlData());
    component.SetMenu(true);
    component.SetMovie(path);
    component.Activate(&window, window.rect());

    QStringList shown;
    // Has to be queued before the click: the list is read straight after WindowProc returns, so
    // this must run during that call, while the menu is open.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open the list stays empty and the comparison below fails.
        if (!popup) return;
        QAction* hello = nullptr;
        for (QAction* a : popup->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + (a->isEnabled() ? "" : " (off)"));
            if (a->text() == QLatin1String("Hello")) hello = a;
        }
        popup->setActiveAction(hello);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
    });
    TMessage click;
    click.Msg = WM_RBUTTONDOWN;
    click.LParam = MakeMousePos(10, 10);
    component.WindowProc(click);
    EXPECT_EQ(shown, (QStringList{"Hello", "-", "Greyed (off)", "-", "Play"}));
    EXPECT_DOUBLE_EQ(component.CurrentMovie()->root().x(), 5);  // "Hello".length
}

}  // namespace
