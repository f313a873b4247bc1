// scanner-editor: the plug-in's editor in process, never installed. It pictures the editor
// while the demo loop plays (no display needed), and prints where its controls lie, so that
// the tests which click the editor in a real host take the positions from the code.
//   scanner-editor snapshot --output FILE.png [--seconds S] [--zoom Z] [--set ID=VALUE]...
//   scanner-editor layout [--zoom Z] [--shell]

#include "EditorDeleter.h"
#include "MessagePump.h"
#include "RawParameters.h"
#include "RealTimeFeed.h"
#include "editor/ScannerEditor.h"
#include "processor/ScannerProcessor.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace
{
    // The rate and block size the snapshot prepares the processor with and feeds it at.
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    // Prints the message with the tool's name on stderr and gives exit status 1.
    int fail (const juce::String& message)
    {
        std::cerr << "scanner-editor: " << message << "\n";
        return 1;
    }

    juce::var boundsOf (juce::Rectangle<int> area)
    {
        // The returned var takes a reference to the DynamicObject, so nothing here deletes it.
        auto* object = new juce::DynamicObject();
        object->setProperty ("x", area.getX());
        object->setProperty ("y", area.getY());
        object->setProperty ("width", area.getWidth());
        object->setProperty ("height", area.getHeight());
        return juce::var (object);
    }

    /** Where a component inside the editor lies in the editor's own pixels, at its zoom. */
    juce::Rectangle<int> boundsInEditor (juce::Component& editor, juce::Component& part)
    {
        // Maps the part's local rectangle into editor coordinates through any transforms between
        // them, such as the zoom, and rounds outward to whole pixels.
        return editor.getLocalArea (&part, part.getLocalBounds().toFloat()).getSmallestIntegerContainer();
    }

    /** Each control by the parameter it sets: its bounds in the editor, and for a knob the
        bounds of its value box. */
    juce::var layoutOf (ScannerEditor& editor)
    {
        auto* controls = new juce::DynamicObject();

        // Only direct children of the editor's panel are listed, and only those with a component
        // ID, which becomes the key in the output.
        for (auto* child : editor.panel.getChildren())
        {
            if (child->getComponentID().isEmpty())
                continue;

            auto control = boundsOf (boundsInEditor (editor, *child));

            // A knob also reports its value box when the slider has one.
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                if (auto* box = HostKeyboard::valueBoxOf (*slider))
                    control.getDynamicObject()->setProperty ("valueBox", boundsOf (boundsInEditor (editor, *box)));

            controls->setProperty (child->getComponentID(), control);
        }

        auto* root = new juce::DynamicObject();
        root->setProperty ("width", editor.getWidth());
        root->setProperty ("height", editor.getHeight());
        root->setProperty ("controls", juce::var (controls));
        return juce::var (root);
    }

    /** The same as shell assignments, e.g. "staticAmt_x=16" and "staticAmt_valueBox_y=466". */
    void printShell (const juce::var& value, const juce::String& prefix)
    {
        // Nested objects flatten into underscore-joined names from the root. The controls object's
        // staticAmt x prints as controls_staticAmt_x, while width and height print bare.
        if (auto* object = value.getDynamicObject())
        {
            for (const auto& property : object->getProperties())
                printShell (property.value, prefix.isEmpty() ? property.name.toString() : prefix + "_" + property.name.toString());

            return;
        }

        // A leaf prints as prefix=value.
        std::cout << prefix << "=" << value.toString() << "\n";
    }

    int layout (bool shell, float zoom)
    {
        ScannerProcessor processor;
        processor.setEditorZoom (zoom);
        // Layout needs no prepareToPlay or audio: only the editor is built and measured.
        OwnedEditor editor (processor.createEditorIfNeeded());
        // This is a reference cast, so an editor of any other type throws std::bad_cast.
        const auto found = layoutOf (dynamic_cast<ScannerEditor&> (*editor));

        if (shell)
            printShell (found, {});
        else
            std::cout << juce::JSON::toString (found) << "\n";

        return 0;
    }

    int snapshot (const juce::File& png, double seconds, float zoom, const juce::StringPairArray& rawValues)
    {
        ScannerProcessor processor;
        processor.setEditorZoom (zoom);
        juce::String error;

        // Raw values are applied before preparing, feeding or building the editor. Any failure
        // ends the run with setAll's message.
        if (! RawParameters::setAll (processor.parameters, rawValues, error))
            return fail (error);

        // The processor is prepared before the feed starts calling processBlock.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        OwnedEditor editor (processor.createEditorIfNeeded());

        {
            // Leaving this block destroys the feed, which joins its thread. No audio then runs
            // while the picture is taken and the editor is destroyed.
            RealTimeFeed audio (processor, sampleRate, blockSize);
            // The editor is left running for the requested seconds, given here in milliseconds.
            MessagePump::runFor ((int) (seconds * 1000.0));
        }

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        // The editor is deleted through EditorDeleter before the processor releases its resources.
        editor.reset();
        processor.releaseResources();

        // FileOutputStream writes after any existing content, so the old file is deleted first.
        png.deleteFile();
        juce::FileOutputStream stream (png);
        juce::PNGImageFormat format;

        if (stream.failedToOpen() || ! format.writeImageToStream (image, stream))
            return fail ("cannot write " + png.getFullPathName());

        std::cout << "wrote " << png.getFullPathName() << "\n";
        return 0;
    }
} // namespace

int main (int argc, char* argv[])
{
    std::string output;
    double seconds = 2.0;
    std::vector<std::string> sets;
    bool shell = false;
    float zoom = 1.0f;

    CLI::App app { "The plug-in's editor in process: a picture of it, or where its controls lie.", "scanner-editor" };
    // Exactly one of the two verbs must be given.
    app.require_subcommand (1);

    auto* snapshotVerb = app.add_subcommand ("snapshot", "the editor drawn into a PNG after the demo loop played through it");
    snapshotVerb->add_option ("--output", output, "the PNG to write")->required();
    snapshotVerb->add_option ("--seconds", seconds, "how long the editor runs first")->check (CLI::Range (0.0, 600.0));
    snapshotVerb->add_option ("--set", sets, "a parameter's value, ID=VALUE");
    snapshotVerb->add_option ("--zoom", zoom, "the editor's zoom, 0.75 to 2 (1: 700 x 520)")->check (CLI::Range (0.75, 2.0));

    auto* layoutVerb = app.add_subcommand ("layout", "each control's bounds in the editor, by the ID of the parameter it sets (JSON)");
    layoutVerb->add_flag ("--shell", shell, "as shell assignments instead, e.g. staticAmt_valueBox_x=47");
    layoutVerb->add_option ("--zoom", zoom, "the editor's zoom, 0.75 to 2 (1: 700 x 520)")->check (CLI::Range (0.75, 2.0));

    try
    {
        app.parse (argc, argv);
    }
    catch (const CLI::ParseError& failure)
    {
        // Prints help or the parse error and returns its exit code.
        return app.exit (failure);
    }

    // JUCE's GUI subsystem starts only after parsing succeeds, and lives until main returns,
    // outlasting the processor and editor.
    juce::ScopedJuceInitialiser_GUI juce;

    if (layoutVerb->parsed())
        return layout (shell, zoom);

    juce::StringPairArray rawValues;

    // Each --set splits at its first '=', so a value may itself contain '='. An empty ID or value
    // is passed on as it is.
    for (const juce::String set : sets)
    {
        if (! set.containsChar ('='))
            return fail ("--set takes ID=VALUE, got \"" + set + "\"");

        rawValues.set (set.upToFirstOccurrenceOf ("=", false, false), set.fromFirstOccurrenceOf ("=", false, false));
    }

    // A relative --output is resolved against the current working directory.
    return snapshot (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (output)), seconds, zoom, rawValues);
}
