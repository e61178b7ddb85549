#pragma once
// The accelerator tables of the program's dialog templates: each maps F1 to
// the context-help command; wizard pages also map Enter to the return-key
// command. Tables are registered under the template id.

void RegisterHelpAccelerators(int templateId);
void RegisterWizardPageAccelerators(int templateId);
// The tables of the shell's own dialogs and form views (once).
void RegisterShellAccelerators();
// The tables of the main window (128) and of the recipe (134) and label (133)
// document templates, in force while such a document is active: Ctrl+S saves,
// Ctrl+C copies, Ctrl+W closes the active document, Ctrl+Shift+L makes a new
// advanced label, Ctrl+R, Ctrl+I and Ctrl+L open a recipe, an ingredient and
// an advanced label, F1 opens help (registering again replaces them).
void RegisterTemplateAccelerators();
