// The editor as hosts show it: opened in a window and closed again, many times, with and
// without audio running, each time painting and then going without a trace.
#include "EditorDeleter.h"
#include "HostedPlugIn.h"
#include "RealTimeFeed.h"

#include <gtest/gtest.h>

namespace
{
    /** Opens the editor on the desktop, lets it run for a while and closes it, as a host's
        window does; a failure when the instance gives none or it has no size. */
    void openAndClose (juce::AudioPluginInstance& instance, int milliseconds)
    {
        OwnedEditor editor (instance.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (instance.getActiveEditor(), editor.get());
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        EXPECT_TRUE (editor->isShowing());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        editor->removeFromDesktop();
        editor.reset();
        EXPECT_EQ (instance.getActiveEditor(), nullptr);
    }

    constexpr int timesOpened = 10;
} // namespace

TEST (Editor, opensAndClosesManyTimes)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);

    for (int i = 0; i < timesOpened; ++i)
        openAndClose (*instance, 100);
}

TEST (Editor, opensAndClosesManyTimesWhileAudioRuns)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugIn::prepare (*instance, 44100.0, 512);

    {
        RealTimeFeed audio (*instance, 44100.0, 512);

        for (int i = 0; i < timesOpened; ++i)
            openAndClose (*instance, 150);
    }

    instance->releaseResources();
}
