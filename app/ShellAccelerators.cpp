/*
 * Registers key-to-command tables with the mfc layer, keyed by template id. Two functions build a
 * small table for whichever template the caller names; the other two cover fixed sets of ids.
 */
#include "app/ShellAccelerators.h"

#include "app/MainMenus.h"
#include "platform/mfc/Accelerators.h"
#include "resources/resource.h"

void RegisterHelpAccelerators(int templateId)
{
    mfc::RegisterAcceleratorTable(templateId, {{QKeyCombination(Qt::Key_F1), ID_HELP_CONTEXT}});
}

void RegisterWizardPageAccelerators(int templateId)
{
    // F1 is repeated here because registering replaces a template's table: calling
    // RegisterHelpAccelerators for the same id afterwards would drop Enter.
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
    RegisterHelpAccelerators(IDD_DOC_PROPERTY_SHEET_VIEW);
}

void RegisterTemplateAccelerators()
{
    constexpr int kHelpTopicsCommand = 32974;
    // Plain F1 sends the help topics command here; the context help that dialogs put on F1 moves
    // to Shift+F1.
    const mfc::CAcceleratorTable table = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_S), ID_FILE_SAVE},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_C), ID_EDIT_COPY},
        // Print of the document window in front; nothing without one.
        {QKeyCombination(Qt::ControlModifier, Qt::Key_P), ID_FILE_PRINT},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_W), ID_FILE_CLOSE_DOCUMENT},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L), ID_NEW_ADVANCED_LABEL},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_R), shell::ID_OPEN_RECIPE},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_I), shell::ID_OPEN_INGREDIENT},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_L), shell::ID_OPEN_ADVANCED_LABEL},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F1), ID_HELP_CONTEXT},
        // Help Topics: the active window's topic, else the contents.
        {QKeyCombination(Qt::Key_F1), kHelpTopicsCommand},
    };
    // One table serves all three ids, so an entry added above reaches the main window and both
    // document templates alike.
    for (const int id : {IDR_MAINFRAME, IDR_RECIPE_TEMPLATE, IDR_LABEL_TEMPLATE}) {
        mfc::RegisterAcceleratorTable(id, table);
    }
}
