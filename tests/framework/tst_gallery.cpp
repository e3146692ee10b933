// The gallery renders every sample without a database. GALLERY_DIR keeps
// the pictures for looking at them.

#include "framework/Gallery.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Renders the framework's sample pictures into a folder and reads each expected PNG back, so a
// picture that was not written or came out tiny fails under its own file name.
class TestGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersEverySample();
};

void TestGallery::rendersEverySample()
{
    QTemporaryDir temporary;
    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderFrameworkGallery(dir);
    for (const char *file : {"global_form.png", "single_form.png", "dialog_form.png", "detailgrid_form.png",
                             "banded_grid.png", "numedit.png", "label3d.png", "lookup_combos.png",
                             "edit_controls.png", "editable_grid.png", "bar_chart.png", "horizontal_bar_chart.png"}) {
        // QImage is null for a missing file as well as for an unreadable one, so the first check
        // below covers both.
        const QImage image(QDir(dir).filePath(QLatin1String(file)));
        QVERIFY2(!image.isNull(), file);
        QVERIFY2(image.width() >= 200 && image.height() >= 100, file);
    }
}

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
