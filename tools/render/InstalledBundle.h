#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Where the renderer finds the installed plug-in when it is given no bundle: the folders VST3
    hosts scan, in their order (the user's own, then the system's: Debian's package, then a
    local install; on Windows the one folder every host scans). */
class InstalledBundle
{
public:
    static constexpr const char* bundleName = "Ombrel Korrin Scanner.vst3";

    /** The folders, in the order hosts search them. */
    static juce::Array<juce::File> searchFolders();

    /** The folders as the help names them, the home folder as "~": "~/.vst3, /usr/lib/vst3 or
        /usr/local/lib/vst3". */
    static juce::String folderList();

    /** The copies present in the given folders, in their order: the first is the one loaded. */
    static juce::Array<juce::File> copiesIn (const juce::Array<juce::File>& folders);

    /** What the renderer says when a second copy would be loaded by other hosts: empty with one
        copy or none. */
    static juce::String noteOnCopies (const juce::Array<juce::File>& copies);
};
