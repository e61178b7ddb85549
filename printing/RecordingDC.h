#pragma once
// A device context that records what is drawn (see RecordingDevice.h): a
// printer page of the given size and resolution whose texts and shapes can be
// read back. The report printer's output is checked through it.

#include "platform/gdi/DC.h"
#include "platform/reportengine/RecordingDevice.h"

class CRecordingDC : public gdi::CDC
{
public:
    // A page of widthInches x heightInches at dpi, all printable.
    CRecordingDC(double widthInches, double heightInches, int dpi);
    ~CRecordingDC() override;

    bool IsPrinting() const override { return true; }
    // Later drawing belongs to the next page.
    void NewPage() { m_device.NewPage(); }
    reportengine::CRecordingPaintDevice& GetDevice() { return m_device; }

private:
    reportengine::CRecordingPaintDevice m_device;
};
