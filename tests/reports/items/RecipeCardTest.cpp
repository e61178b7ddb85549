// The recipe card: the recipe's name in bold at (50, 25) with a 2-pixel rule
// 300 long under it, whatever the name's length; the window titled with the
// name; Print to PDF writes the name into the file.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "labelgen/core/LabelProxy.h"
#include "reports/items/RecipeCardView.h"

#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Splits black from white at mid-grey, so a smoothed edge pixel counts as dark when its grey falls
// below 128. The point must lie inside the image.
bool IsDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The card drawn for the heading, and the rule's row.
QImage Draw(const QString& heading, int& ruleRow)
{
    // Twice as wide as the card, which leaves room to the right of the rule for a long name to
    // show.
    QImage image(items::kRecipeCardExtent * 2, items::kRecipeCardExtent, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, stray dark ones could be counted as
    // ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    const int height = CRecipeCardView::DrawCard(&painter, image.rect(), heading);
    painter.end();
    // DrawCard's result is measured from the card's top: with a top of 25, a height of 20 puts the
    // rule at row 45.
    ruleRow = items::kRecipeCardTop + height;
    return image;
}

} // namespace

TEST(RecipeCard, TheRuleIs300LongUnderTheHeadingWhateverTheName)
{
    const QString names[] = {QStringLiteral("Pie"),
                             QStringLiteral("Slow-roasted tomato and sweet pepper soup with basil oil")};
    // -1 marks that no name has been drawn yet, so the first pass has nothing to compare with.
    int previousRow = -1;
    for (const QString& name : names) {
        int row = 0;
        const QImage image = Draw(name, row);
        // The pen of 2 covers the rule's row (or the one above it).
        const int y = IsDark(image, items::kRecipeCardLeft + 10, row) ? row : row - 1;
        // With a left inset of 50 and a length of 300, the samples are x = 51, 200 and 348; below,
        // 353 and 47 must be white.
        for (const int x : {items::kRecipeCardLeft + 1, items::kRecipeCardLeft + 150,
                            items::kRecipeCardLeft + items::kRecipeCardRuleLength - 2})
            EXPECT_TRUE(IsDark(image, x, y)) << name.toStdString() << " x " << x;
        EXPECT_FALSE(IsDark(image, items::kRecipeCardLeft + items::kRecipeCardRuleLength + 3, y))
            << name.toStdString();
        EXPECT_FALSE(IsDark(image, items::kRecipeCardLeft - 3, y));
        // The heading stands above the rule and starts at the left inset.
        int textPixels = 0;
        // Stops short of row y - 1, which the 2-pixel pen may cover, so the rule is not counted as
        // text.
        for (int yy = items::kRecipeCardTop; yy < y - 1; ++yy) {
            for (int x = items::kRecipeCardLeft; x < items::kRecipeCardLeft + 20; ++x)
                textPixels += IsDark(image, x, yy) ? 1 : 0;
        }
        EXPECT_GT(textPixels, 0) << name.toStdString();
        int leftOfInset = 0;
        for (int yy = 0; yy < image.height(); ++yy)
            leftOfInset += IsDark(image, items::kRecipeCardLeft - 5, yy) ? 1 : 0;
        EXPECT_EQ(leftOfInset, 0);
        if (previousRow >= 0) {
            EXPECT_EQ(row, previousRow) << "a one-line name keeps the rule's row";
        }
        previousRow = row;
    }
    // The long name runs past the rule's end.
    int row = 0;
    const QImage image = Draw(names[1], row);
    int pastRule = 0;
    for (int yy = items::kRecipeCardTop; yy < row - 1; ++yy) {
        // Starts 5 pixels beyond the rule's end, so dark pixels here can come only from the name.
        for (int x = items::kRecipeCardLeft + items::kRecipeCardRuleLength + 5; x < image.width(); ++x)
            pastRule += IsDark(image, x, yy) ? 1 : 0;
    }
    EXPECT_GT(pastRule, 0);
}

TEST(RecipeCard, TheViewScrollsOver400And400AndPrintsItsNameToPdf)
{
    CRecipeDoc document;
    // The document lives on the stack, so it must not delete itself when its last view is removed.
    document.m_bAutoDelete = false;
    std::unique_ptr<CBaseFoodInterface> recipe = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    ASSERT_NE(recipe, nullptr);
    recipe->SetName("Lemon bars");
    document.SetBaseFood(std::move(recipe));
    CRecipeCardView view;
    document.AddView(&view);
    // Smaller than the card in both directions, while the scrolled widget must keep the card's
    // full size.
    view.resize(200, 150);
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetHeading(), "Lemon bars");
    EXPECT_EQ(view.GetReportText('\t'), "");
    EXPECT_EQ(view.GetScrollArea()->widget()->size(),
              QSize(items::kRecipeCardExtent, items::kRecipeCardExtent));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("card.pdf"));
    // Stands in for the user: picks the path and answers OK. It captures locals by reference, so
    // it must not outlive this test.
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "pdf");
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    const bool printed = view.PrintToPDF();
    // Cleared before the assertion, because a failing ASSERT_TRUE returns at once and would leave
    // the runner installed.
    SetFileDialogRunner({});
    ASSERT_TRUE(printed);
    QProcess pdftotext;
    // Needs the pdftotext tool on the path; "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("Lemon bars")));
    document.RemoveView(&view);
}
