// icon-generator: writes the app's icon as PNG files into the hicolor theme's layout, one per
// size the desktops ask for: FOLDER/<size>x<size>/apps/NAME.png.
// Usage: icon-generator FOLDER NAME

#include "IconPainter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: icon-generator FOLDER NAME\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::String name (argv[2]);

    for (const auto size : { 16, 22, 24, 32, 48, 64, 128, 256 })
    {
        const auto file =
            folder.getChildFile (juce::String (size) + "x" + juce::String (size)).getChildFile ("apps").getChildFile (name + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (IconPainter::paint (size), stream))
        {
            std::cerr << "icon-generator: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
