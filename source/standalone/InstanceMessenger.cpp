#include "standalone/InstanceMessenger.h"

#include <algorithm>

namespace orvane
{

namespace
{
    constexpr auto messageSuffix = ".message";

    // A message larger than this is not a list of file names: it is removed unread.
    constexpr juce::int64 largestMessageBytes = 64 * 1024;
}

InstanceMessenger::InstanceMessenger (const juce::File& folderToUse)
    : folder (folderToUse)
{
}

InstanceMessenger::~InstanceMessenger()
{
    stopTimer();
}

juce::File InstanceMessenger::getMessageFolder() const
{
    return folder.getChildFile ("messages");
}

bool InstanceMessenger::becomeTheRunningInstance()
{
    if (lock != nullptr)
        return true;

    if (! folder.createDirectory())
        return true;   // nowhere to keep a lock: run alone rather than not at all

    // JUCE keeps a lock with a plain name in a folder every user shares; an absolute path keeps
    // this one in the user's own folder, apart from other users and from other homes.
    auto candidate = std::make_unique<juce::InterProcessLock> (folder.getChildFile ("instance.lock").getFullPathName());

    if (! candidate->enter (0))
        return false;

    lock = std::move (candidate);

    // Messages left by a start that found an instance about to quit are not for this one.
    getMessageFolder().deleteRecursively();
    getMessageFolder().createDirectory();

    startTimerHz (checksPerSecond);
    return true;
}

bool InstanceMessenger::passToRunningInstance (const juce::String& message, int timeoutMilliseconds) const
{
    const auto messages = getMessageFolder();

    if (! messages.createDirectory())
        return false;

    const auto name = juce::String (juce::Time::currentTimeMillis()).paddedLeft ('0', 16) + "-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    const auto partial = messages.getChildFile (name + ".partial");
    const auto finished = messages.getChildFile (name + messageSuffix);

    // Written whole first and then renamed, so that the running instance never reads half of it.
    if (! partial.replaceWithText (message, false, false, "\n") || ! partial.moveFileTo (finished))
    {
        partial.deleteFile();
        return false;
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);

    while (finished.exists())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
        {
            // Taking it back is one rename, which fails only if the running instance has just taken it.
            if (! finished.moveFileTo (partial))
                return true;

            partial.deleteFile();
            return false;
        }

        juce::Thread::sleep (20);
    }

    return true;
}

void InstanceMessenger::takeMessages()
{
    auto files = getMessageFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + messageSuffix);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    for (const auto& file : files)
    {
        const auto message = file.getSize() <= largestMessageBytes ? file.loadFileAsString() : juce::String();

        if (! file.deleteFile())
            continue;   // another reader took it first

        if (onMessage != nullptr)
            onMessage (message);
    }
}

} // namespace orvane
