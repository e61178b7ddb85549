#pragma once
// The accelerator tables of the program's dialog templates: each maps F1 to
// the context-help command; wizard pages also map Enter to the return-key
// command. Tables are registered under the template id.

void RegisterHelpAccelerators(int templateId);
void RegisterWizardPageAccelerators(int templateId);
// The tables of the shell's own dialogs (once).
void RegisterShellAccelerators();
