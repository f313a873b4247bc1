#pragma once

#include <juce_core/juce_core.h>

/** The user's own settings for the editor, in one small file of the platform's per-user
    settings folder ($XDG_CONFIG_HOME or ~/.config on Linux, %APPDATA% on Windows), under
    "Halvessa". It holds the zoom the user chose last, which a new instance's editor opens at.
    The file is written only when a user zooms; a file that is missing means 100 %, and one that
    cannot be read or holds anything but a valid zoom also means 100 % and is written anew. */
class EditorSettingsFile
{
public:
    explicit EditorSettingsFile (juce::File location = defaultLocation());

    static juce::File defaultLocation();

    /** The zoom last chosen, 1 when there is none (see above). */
    float readZoom() const;

    /** Replaces the file through a temporary one beside it, so that a reader never sees half
        of it; false, and the old file as it was, when it cannot. */
    bool writeZoom (float zoom) const;

    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;
};
