/*
 * Tells the editor's processor before deleting the editor; null does nothing.
 */
#include "EditorDeleter.h"

void EditorDeleter::operator() (juce::AudioProcessorEditor* editor) const
{
    if (editor == nullptr)
        return;

    editor->processor.editorBeingDeleted (editor);
    delete editor;
}
