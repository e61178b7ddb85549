#pragma once
// The program's print dialog: the class library's print dialog, copied whole
// with the print settings it carries.

#include "platform/mfc/PrintDialog.h"

class CUlvoPrintDialog : public mfc::CPrintDialog
{
public:
    CUlvoPrintDialog(bool printSetupOnly, unsigned flags, QWidget* parent = nullptr)
        : mfc::CPrintDialog(printSetupOnly, flags, parent)
    {
    }
    std::unique_ptr<mfc::CPrintDialog> Clone() const override
    {
        return std::make_unique<CUlvoPrintDialog>(*this);
    }
};
