#include "support/MessageLoop.h"

#include "standalone/AboutBox.h"
#include "standalone/InstanceMessenger.h"
#include "standalone/StandaloneCommandLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane;

namespace
{
    juce::File freshFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name).getNonexistentSibling();
        folder.createDirectory();
        return folder;
    }

    /** Hands a message over from another thread (a later start waits there) while the message
        loop runs here, as it does in the running instance. */
    bool handOverWhileDispatching (const InstanceMessenger& later, const juce::String& message, int timeoutMs)
    {
        std::atomic<bool> done { false }, passed { false };
        std::thread start ([&] {
            passed = later.passToRunningInstance (message, timeoutMs);
            done = true;
        });
        const auto finished = dispatchUntil ([&] { return done.load(); }, 30000);
        start.join();
        return finished && passed;
    }
}

TEST (StandaloneStart, TheCommandLineGivesTheVersionAndAbsoluteSoundFiles)
{
    const juce::File here ("/home/someone/sounds");

    struct Case
    {
        juce::StringArray arguments;
        bool version;
        juce::StringArray files;
    };

    const Case cases[] = {
        { {}, false, {} },
        { { "--version" }, true, {} },
        { { "Brass.syx" }, false, { "/home/someone/sounds/Brass.syx" } },
        { { "../Bank 2.syx", "/tmp/Pad.syx" }, false, { "/home/someone/Bank 2.syx", "/tmp/Pad.syx" } },
        { { "-NSDocumentRevisionsDebugMode", "--unknown", "", "Keys.syx" }, false, { "/home/someone/sounds/Keys.syx" } },
        { { "two\nlines.syx" }, false, {} },   // could not be handed over as one path
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" | "));
        const auto parsed = StandaloneCommandLine::parse (c.arguments, here);
        EXPECT_EQ (parsed.showVersion, c.version);
        EXPECT_EQ (parsed.soundFiles, c.files);

        // What a later start hands over is what the running one reads back.
        EXPECT_EQ (StandaloneCommandLine::fromMessage (parsed.toMessage()).soundFiles, c.files);
    }

    // A damaged or foreign message yields only absolute paths.
    EXPECT_EQ (StandaloneCommandLine::fromMessage ("relative.syx\n\n/abs/ok.syx\r\n\x01").soundFiles,
               juce::StringArray ("/abs/ok.syx"));
}

TEST (StandaloneStart, TheVersionComesFromTheProjectAndIsInTheAboutBox)
{
    EXPECT_EQ (StandaloneCommandLine::versionLine(), juce::String ("Orvane Control ") + ORVANE_PROJECT_VERSION);
    EXPECT_TRUE (AboutBox::getText().startsWith (StandaloneCommandLine::versionLine() + "\n"));
    EXPECT_TRUE (AboutBox::getText().contains (juce::SystemStats::getJUCEVersion()));
    EXPECT_TRUE (AboutBox::getText().contains ("GNU Affero General Public License"));
}

TEST (StandaloneStart, ALaterStartHandsItsMessagesToTheRunningInstanceInOrder)
{
    const auto folder = freshFolder ("orvane-instance");
    InstanceMessenger running (folder), later (folder);

    // Left by a start that found an instance about to quit: not for the new one.
    folder.getChildFile ("messages").createDirectory();
    folder.getChildFile ("messages/0000000000000001-1.message").replaceWithText ("/old/stale.syx");

    juce::StringArray received;
    running.onMessage = [&] (const juce::String& message) { received.add (message); };
    ASSERT_TRUE (running.becomeTheRunningInstance());
    EXPECT_TRUE (running.becomeTheRunningInstance()) << "asking again keeps the lock";

    ASSERT_TRUE (handOverWhileDispatching (later, "/a/First.syx", 20000));
    ASSERT_TRUE (handOverWhileDispatching (later, "", 20000)) << "a start without files only brings the window to the front";
    ASSERT_TRUE (handOverWhileDispatching (later, "/a/Third.syx\n/a/Fourth.syx", 20000));

    EXPECT_EQ (received, juce::StringArray ({ "/a/First.syx", "", "/a/Third.syx\n/a/Fourth.syx" }));
    EXPECT_TRUE (folder.getChildFile ("messages").findChildFiles (juce::File::findFiles, false).isEmpty());

    // An oversized file in the folder is not read, only removed.
    folder.getChildFile ("messages/9999999999999999-0.message").replaceWithText (juce::String::repeatedString ("x", 100000));
    received.clear();
    running.takeMessages();
    EXPECT_EQ (received, juce::StringArray (juce::String()));
    folder.deleteRecursively();
}

TEST (StandaloneStart, AMessageNobodyTakesIsTakenBackAndReportedAsNotPassed)
{
    const auto folder = freshFolder ("orvane-instance");
    const InstanceMessenger later (folder);   // no running instance looks for messages here

    EXPECT_FALSE (later.passToRunningInstance ("/a/Lost.syx", 200));
    EXPECT_TRUE (folder.getChildFile ("messages").findChildFiles (juce::File::findFiles, false).isEmpty())
        << "nothing is left for an instance that starts later";
    folder.deleteRecursively();
}

