#pragma once
// A device-independent picture with its colour table, loaded from a file or a
// bitmap resource and drawn one to one when the target has its size, stretched
// (nearest colour, no smoothing) otherwise.

#include <QImage>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class QPainter;

class CDib
{
public:
    CDib() = default;
    virtual ~CDib() = default;

    bool Load(const std::string& path);
    bool Load(int resourceId);
    // Takes the picture; false for a null picture (the old one stays).
    bool Attach(const QImage& image);
    void DeleteObject();
    bool IsLoaded() const { return !m_image.isNull(); }
    // (0, 0) without a picture.
    QSize GetSize() const;
    // Up to count entries of the colour table; true-colour pictures have none.
    int GetColorTable(std::vector<unsigned>& entries, int count) const;
    const QImage& GetImage() const { return m_image; }

    // Draws the source part (whole picture when null) into the destination
    // (the source's size at its own place when null). The palette arguments
    // of indexed displays have no effect on true-colour screens.
    bool Draw(QPainter* painter, const QRect* destination = nullptr, const QRect* source = nullptr) const;

private:
    QImage m_image;
};
