#include "app/ShellAccelerators.h"

#include "platform/mfc/Accelerators.h"
#include "resources/resource.h"

void RegisterHelpAccelerators(int templateId)
{
    mfc::RegisterAcceleratorTable(templateId, {{QKeyCombination(Qt::Key_F1), ID_HELP_CONTEXT}});
}

void RegisterWizardPageAccelerators(int templateId)
{
    mfc::RegisterAcceleratorTable(templateId, {{QKeyCombination(Qt::Key_F1), ID_HELP_CONTEXT},
                                               {QKeyCombination(Qt::Key_Return), ID_RETURN_KEY}});
}

void RegisterShellAccelerators()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterHelpAccelerators(IDD_ABOUTBOX);
    RegisterHelpAccelerators(IDD_BUSY_MESSAGE);
}
