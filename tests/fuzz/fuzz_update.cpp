// Any answer body of the update server through the line splitter, the line
// parser and the whole answer loop, with message boxes, the offer window and
// the browser faked.

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "about/AboutDialog.h"
#include "about/UpdateOfferDialog.h"
#include "about/UpdateAnswer.h"
#include "about/UpdateCheck.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Settings.h"

namespace {

struct Fixture {
    Fixture()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_update";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        about = new AboutDialog(browser, settings);
        offer = new UpdateOfferDialog(*about);
        check = new UpdateCheck(*offer, boxes, browser, settings);
        check->setOfferShower([](UpdateOfferDialog&) { return 1; });
    }
    QApplication* app;
    RecordingBrowser browser;
    RecordingMessageBoxes boxes;
    Settings settings;
    AboutDialog* about;
    UpdateOfferDialog* offer;
    UpdateCheck* check;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    const Text body = BytesToText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<Text> lines = SplitUpdateLines(body);
    if (lines.size() > 1000)
        std::abort();
    for (const Text& line : lines)
        ParseUpdateLine(line);
    bool mustEnd = false;
    fixture.check->handleAnswer(body, mustEnd);
    fixture.boxes.shown.clear();
    fixture.browser.opened.clear();
    return 0;
}
