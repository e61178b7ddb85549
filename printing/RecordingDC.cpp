/*
 * Presents a recording device as a printer page whose physical size equals its printable size.
 */
#include "printing/RecordingDC.h"

CRecordingDC::CRecordingDC(double widthInches, double heightInches, int dpi)
    : m_device(QSize(static_cast<int>(widthInches * dpi), static_cast<int>(heightInches * dpi)), dpi)
{
    DeviceCaps caps;
    caps.dpiX = dpi;
    caps.dpiY = dpi;
    caps.horzRes = m_device.width();
    caps.vertRes = m_device.height();
    caps.physicalWidth = caps.horzRes;
    caps.physicalHeight = caps.vertRes;
    SetDeviceCaps(caps);
    BeginDevice(&m_device);
}

CRecordingDC::~CRecordingDC()
{
    // Ended here because m_device is destroyed before the base class.
    EndDevice();
}
