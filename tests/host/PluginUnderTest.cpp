/*
 * Locates the bundles under test, keeps installed LV2 copies out of their way and turns each
 * bundle into an instance ready to process. The hiding has to come before threads start and before
 * a Loader looks for plug-ins, because it moves the process into a mount namespace of its own. A
 * Loader then describes a bundle once, remembers the result by path and makes instances from it.
 * The remaining helpers work on those instances, or read /proc so that a test can compare the
 * process before and after.
 */
#include "PluginUnderTest.h"

#include "support/MessageLoop.h"
#include "support/NrpnReader.h"

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace pluginhost
{
    std::vector<Bundle> getBundles()
    {
        // ORVANE_PLUGIN_VST3 and ORVANE_PLUGIN_LV2 point the host at other bundles, such as the
        // ones a package installed; otherwise it loads the ones this build made.
        const auto pathOf = [] (const char* variable, const char* built) {
            // A variable set to an empty string counts as not given, so the built bundle is used.
            const auto* given = std::getenv (variable);
            return juce::String (given != nullptr && *given != 0 ? given : built);
        };

        // The names have to equal what JUCE's formats call themselves, since describe picks the
        // format by comparing them.
        return { { "VST3", pathOf ("ORVANE_PLUGIN_VST3", ORVANE_VST3_BUNDLE) },
                 { "LV2", pathOf ("ORVANE_PLUGIN_LV2", ORVANE_LV2_BUNDLE) } };
    }

    std::vector<Bundle> getBareBundles()
    {
       #if defined(ORVANE_BARE_VST3_BUNDLE) && defined(ORVANE_BARE_LV2_BUNDLE)
        return { { "VST3", ORVANE_BARE_VST3_BUNDLE }, { "LV2", ORVANE_BARE_LV2_BUNDLE } };
       #else
        // Callers loop over the list, so an empty one simply skips the bare bundles.
        return {};
       #endif
    }

    namespace
    {
        /** The folders JUCE's LV2 hosting reads on Linux. */
        const juce::StringArray& standardLv2Folders()
        {
            static const juce::StringArray folders { "~/.lv2", "/usr/lib64/lv2", "/usr/local/lib64/lv2",
                                                     "/usr/lib/lv2", "/usr/local/lib/lv2" };
            return folders;
        }

        juce::Array<juce::File> installedCopiesOf (const Bundle& bundle)
        {
            juce::Array<juce::File> copies;
            const juce::File underTest (bundle.path);

            for (const auto& folder : standardLv2Folders())
            {
                // Matched by folder name: a bundle at /build/Some.lv2 is looked for as
                // ~/.lv2/Some.lv2, /usr/lib64/lv2/Some.lv2 and so on.
                const auto copy = juce::File (folder).getChildFile (underTest.getFileName());

                // The bundle under test may itself be an installed one, and then it must not be
                // hidden.
                if (copy.isDirectory() && copy != underTest)
                    copies.add (copy);
            }

            return copies;
        }

        bool writeWhole (const char* path, const std::string& text)
        {
            const auto fd = ::open (path, O_WRONLY | O_CLOEXEC);

            if (fd < 0)
                return false;

            // One write for the whole text, because the kernel takes an ID map in a single write.
            // A short write counts as failure.
            const auto written = ::write (fd, text.data(), text.size());
            ::close (fd);
            return written == static_cast<ssize_t> (text.size());
        }

        /** A mount namespace of its own: directly where the process may mount (root), otherwise
            inside a user namespace in which it is root. */
        bool enterNamespacesOfItsOwn()
        {
            if (::unshare (CLONE_NEWNS) != 0)
            {
                // Read before the call below: inside a new user namespace without a map, both
                // would come back as the overflow ID.
                const auto uid = std::to_string (::getuid());
                const auto gid = std::to_string (::getgid());

                // The order is fixed: an unprivileged process may write gid_map only after
                // setgroups is denied. A map of "0 1000 1" makes user 1000 outside appear as user
                // 0 inside, for one ID.
                if (::unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0
                    || ! writeWhole ("/proc/self/setgroups", "deny")
                    || ! writeWhole ("/proc/self/uid_map", "0 " + uid + " 1")
                    || ! writeWhole ("/proc/self/gid_map", "0 " + gid + " 1"))
                    return false;
            }

            // Nothing mounted from here on reaches the rest of the system.
            return ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }
    }

    // Returns text for the user in success and failure alike, and an empty string when there was
    // nothing to hide.
    juce::String hideInstalledCopiesOfTheBundlesUnderTest()
    {
        juce::Array<juce::File> copies;

        for (const auto& list : { getBundles(), getBareBundles() })
            for (const auto& bundle : list)
                if (juce::String (bundle.formatName) == "LV2")
                    copies.addArray (installedCopiesOf (bundle));

        // Leaves early so that a run without copies stays in the namespaces it started in.
        if (copies.isEmpty())
            return {};

        const auto cannotHide = [] (const juce::File& copy) {
            return "an installed copy hides the LV2 bundle under test, and it cannot be hidden here: " + copy.getFullPathName();
        };

        if (! enterNamespacesOfItsOwn())
            return cannotHide (copies[0]);

        // One folder serves all copies and later runs too, since createDirectory also succeeds
        // when the folder exists.
        const auto empty = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-host-empty-folder");

        if (! empty.createDirectory())
            return "no empty folder could be made at " + empty.getFullPathName();

        juce::StringArray hidden;

        for (const auto& copy : copies)
        {
            // The bind mount covers the copy for this process alone. The files on disk stay as
            // they are, and the mount goes with the namespace.
            if (::mount (empty.getFullPathName().toRawUTF8(), copy.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr) != 0)
                return cannotHide (copy);

            hidden.add (copy.getFullPathName());
        }

        return "installed copies hidden from this host: " + hidden.joinIntoString (", ");
    }

    Loader::Loader()
    {
        // The manager takes ownership of the formats.
        formats.addFormat (new juce::VST3PluginFormat());
        formats.addFormat (new juce::LV2PluginFormat());
    }

    juce::PluginDescription Loader::describe (const Bundle& bundle, juce::String& error)
    {
        // Successes alone are stored, so a bundle that failed is looked at again on the next call.
        if (const auto known = described.find (bundle.path); known != described.end())
            return known->second;

        for (auto* format : formats.getFormats())
        {
            if (format->getName() != bundle.formatName)
                continue;

            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, bundle.path);

            // Exactly one plug-in is expected, as with none or several there is no telling which
            // to load. It is copied, because the array deletes its own when this returns.
            if (found.size() == 1)
                return described[bundle.path] = *found.getFirst();

            error = juce::String (found.size()) + " plug-ins found in " + bundle.path;
            return {};
        }

        error = juce::String ("no format ") + bundle.formatName;
        return {};
    }

    std::unique_ptr<juce::AudioPluginInstance> Loader::create (const Bundle& bundle, double sampleRate, int blockSize,
                                                               juce::String& error)
    {
        const auto description = describe (bundle, error);

        if (description.fileOrIdentifier.isEmpty())
            return {};

        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

        if (instance != nullptr)
        {
            // The buses are enabled before prepareToPlay, since a layout should not change once
            // the plug-in is prepared.
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }

        return instance;
    }

    // The name must match in full, and the first match wins. Null means there is none.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;

        return nullptr;
    }

    std::vector<std::pair<int, int>> decodeNrpns (const juce::MidiBuffer& midi)
    {
        // One reader sees the events in order, because a single NRPN is spread over several
        // controller messages.
        NrpnReader reader;

        for (const auto metadata : midi)
            reader.read (metadata.getMessage());

        return reader.getNrpns();
    }

    void closeHostedEditor (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor> editor)
    {
        if (editor == nullptr)
            return;

        // Hidden first (its window stays, so the plug-in's view inside can detach from it when
        // the editor goes); the events that brings are read and handled, and what they post
        // runs, over a few rounds of the loop.
        editor->setVisible (false);

        for (int round = 0; round < 5; ++round)
            flushMessageQueue();

        // Makes the processor forget this editor before it is deleted. Otherwise the next
        // createEditorIfNeeded could hand out a dangling pointer.
        instance.editorBeingDeleted (editor.get());
        editor.reset();

        // What closing posted (the mouse's last hover among it) runs, as a host's loop runs it
        // before the host lets the plug-in go.
        for (int round = 0; round < 5; ++round)
            flushMessageQueue();
    }

    int countThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    int countOpenFiles()
    {
        // Listing the folder opens a descriptor too. Each count includes it alike, so comparing
        // two counts still works.
        return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    }
}
