#include "editor/EditorSettingsFile.h"
#include "editor/EditorZoom.h"
#include "processor/NumberText.h"

namespace
{
    const juce::Identifier rootTag ("OmbrelKorrinScannerSettings"), zoomKey ("zoom");

    // Ours holds one line; anything much larger is not ours, and is not read into memory.
    constexpr juce::int64 largestReadable = 4096;
} // namespace

EditorSettingsFile::EditorSettingsFile (juce::File location) : file (std::move (location)) {}

juce::File EditorSettingsFile::defaultLocation()
{
    // The freedesktop rule where it is set, else the framework's per-user settings folder.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto folder =
        juce::File::isAbsolutePath (xdg) ? juce::File (xdg) : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return folder.getChildFile ("Halvessa").getChildFile ("OmbrelKorrinScanner.xml");
}

float EditorSettingsFile::readZoom() const
{
    // A folder of that name is nobody's settings file: it is left alone.
    if (! file.exists() || file.isDirectory())
        return EditorZoom::standard;

    if (file.existsAsFile() && file.getSize() <= largestReadable)
        if (const auto xml = juce::parseXMLIfTagMatches (file.loadFileAsString(), rootTag))
            if (const auto zoom = (float) NumberText::read (xml->getStringAttribute (zoomKey)); EditorZoom::isValid (zoom))
                return zoom;

    writeZoom (EditorZoom::standard);
    return EditorZoom::standard;
}

bool EditorSettingsFile::writeZoom (float zoom) const
{
    juce::XmlElement xml (rootTag);
    xml.setAttribute (zoomKey, EditorZoom::limited (zoom));

    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (file);
    return xml.writeTo (temporary.getFile()) && temporary.overwriteTargetFileWithTemporary();
}
