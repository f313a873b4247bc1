/*
 * Turns the folders that hosts search into help text, finds which of them hold the bundle, and
 * words a note when there is more than one copy. The order that searchFolders() gives is kept
 * throughout, so the first copy found is the one a host loads.
 */
#include "InstalledBundle.h"

juce::String InstalledBundle::folderList()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    juce::StringArray names;

    for (const auto& folder : searchFolders())
    {
        const auto name = folder.getFullPathName();
        // A folder inside the home folder shows as "~" plus the rest of its path: with home at
        // /home/u, /home/u/.vst3 becomes "~/.vst3".
        names.add (folder.isAChildOf (juce::File (home)) ? "~" + name.substring (home.length()) : name);
    }

    // The last name is split off so that it joins with "or": three folders give "a, b or c", and
    // one folder gives its name alone.
    const auto last = names.strings.getLast();
    names.remove (names.size() - 1);
    return names.isEmpty() ? last : names.joinIntoString (", ") + " or " + last;
}

juce::Array<juce::File> InstalledBundle::copiesIn (const juce::Array<juce::File>& folders)
{
    juce::Array<juce::File> copies;

    for (const auto& folder : folders)
        if (const auto bundle = folder.getChildFile (bundleName); bundle.isDirectory())
            copies.add (bundle);

    return copies;
}

juce::String InstalledBundle::noteOnCopies (const juce::Array<juce::File>& copies)
{
    if (copies.size() < 2)
        return {};

    juce::StringArray others;

    // Index 0 is the copy that is loaded, so only the copies after it are listed.
    for (int i = 1; i < copies.size(); ++i)
        others.add (copies[i].getFullPathName());

    return "using " + copies.getFirst().getFullPathName() + "; also installed: " + others.joinIntoString (", ")
           + " (hosts list every copy: remove the one you do not want)";
}
