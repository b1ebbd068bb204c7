// Entry point of the GUI test programs: a QApplication on the offscreen
// platform, then every test.
//
// The offscreen platform's own screen is 800 x 800, smaller than the screens
// the windows are designed for (and windows fit themselves into their
// screen); the tests run on a 1920 x 1080 screen instead (a program built
// with KV_TEST_SCREEN_WIDTH and KV_TEST_SCREEN_HEIGHT on a screen of that
// size), unless the environment names another platform or configuration.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#ifndef KV_TEST_SCREEN_WIDTH
#define KV_TEST_SCREEN_WIDTH 1920
#endif
#ifndef KV_TEST_SCREEN_HEIGHT
#define KV_TEST_SCREEN_HEIGHT 1080
#endif

namespace {

void useDesktopSizedOffscreenScreen() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kv_offscreen_screen_" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file);
        out << R"({"screens":[{"name":"desktop","x":0,"y":0,"width":)" << KV_TEST_SCREEN_WIDTH
            << R"(,"height":)" << KV_TEST_SCREEN_HEIGHT << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        if (!out) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(file.string()));
}

}  // namespace

int main(int argc, char** argv) {
    useDesktopSizedOffscreenScreen();
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray prefix = "offscreen:configfile=";
    if (platform.startsWith(prefix)) std::remove(platform.mid(prefix.size()).constData());
    return rc;
}
