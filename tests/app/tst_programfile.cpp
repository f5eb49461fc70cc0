// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The Windows program file as Windows reads it: the texts and numbers of its
// version resource, which Explorer's Properties show, and the manifest that
// Windows applies as it starts the program; and that these tests run on the
// Windows the program is made for.

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QOperatingSystemVersion>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

// The built program, by its path on the drive the test runs from (Wine shows
// the Unix root as a drive).
QString programPath()
{
    return QDir::toNativeSeparators(QDir::currentPath().left(2) + QStringLiteral(SEGMIRA_PROGRAM));
}

// Every value of the manifest by where it stands: an element's text by its
// path, an attribute's by the path and "@name". Each step of a path is the
// element's name after a short name for its namespace, as the table below
// has them, since Windows reads a setting only in its own namespace.
QMultiHash<QString, QString> manifestValues(const QByteArray &manifest, QString *error)
{
    static const QHash<QString, QString> prefixes = {
        {QStringLiteral("urn:schemas-microsoft-com:asm.v1"), QStringLiteral("v1")},
        {QStringLiteral("urn:schemas-microsoft-com:asm.v3"), QStringLiteral("v3")},
        {QStringLiteral("urn:schemas-microsoft-com:compatibility.v1"), QStringLiteral("compat")},
        {QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings"), QStringLiteral("ws2005")},
        {QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings"), QStringLiteral("ws2016")},
        {QStringLiteral("http://schemas.microsoft.com/SMI/2019/WindowsSettings"), QStringLiteral("ws2019")},
    };
    QMultiHash<QString, QString> values;
    QStringList path;
    QXmlStreamReader xml(manifest);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString uri = xml.namespaceUri().toString();
            path << prefixes.value(uri, uri) + u':' + xml.name().toString();
            const QString here = path.join(u'/');
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                values.insert(here + u'@' + attribute.name().toString(), attribute.value().toString());
            break;
        }
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                values.insert(path.join(u'/'), xml.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            path.removeLast();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return values;
}

} // namespace

class TestProgramFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionTexts_data();
    void versionTexts();
    void versionNumbers();
    void manifest_data();
    void manifest();
    void testedOnWindows10();

private:
    QByteArray versionInfo;
    QByteArray manifestText;
};

void TestProgramFile::initTestCase()
{
    const std::wstring path = programPath().toStdWString();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    QVERIFY2(size > 0, qPrintable(QStringLiteral("no version resource in %1").arg(programPath())));
    versionInfo.resize(size);
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, versionInfo.data()));

    // Loaded as data only, as Windows reads the manifest before it runs
    // anything of the file.
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE), &FreeLibrary);
    QVERIFY(module);
    HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    QVERIFY2(found, "no application manifest, resource 1 of type 24");
    HGLOBAL loaded = LoadResource(module.get(), found);
    QVERIFY(loaded);
    manifestText = QByteArray(static_cast<const char *>(LockResource(loaded)),
                              static_cast<qsizetype>(SizeofResource(module.get(), found)));
}

void TestProgramFile::versionTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // What Explorer shows as the file's description, its product, versions
    // and copyright, and the name the file was built under.
    QTest::newRow("description") << "FileDescription" << "Segmira";
    QTest::newRow("product") << "ProductName" << "Segmira";
    QTest::newRow("file version") << "FileVersion" << SEGMIRA_VERSION;
    QTest::newRow("product version") << "ProductVersion" << SEGMIRA_VERSION;
    QTest::newRow("company: the maker's web site") << "CompanyName" << SEGMIRA_MAKER_WEB;
    QTest::newRow("copyright, with the maker's addresses")
        << "LegalCopyright"
        << "Copyright (C) 2026 The Segmira developers, " SEGMIRA_MAKER_WEB ", e-mail: " SEGMIRA_MAKER_EMAIL;
    QTest::newRow("original file name") << "OriginalFilename" << "segmira.exe";
    QTest::newRow("internal name") << "InternalName" << "segmira";
}

void TestProgramFile::versionTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    // The texts are read in the language and code page the resource names
    // for them, as Explorer does.
    struct Translation {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(versionInfo.constData(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void **>(&translation), &length));
    QVERIFY(length >= sizeof(Translation));
    QCOMPARE(translation->language, WORD(0x409));
    QCOMPARE(translation->codePage, WORD(1200));
    const QString key = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                            .arg(translation->language, 4, 16, QLatin1Char('0'))
                            .arg(translation->codePage, 4, 16, QLatin1Char('0'))
                            .arg(name);
    wchar_t *text = nullptr;
    QVERIFY2(VerQueryValueW(versionInfo.constData(), reinterpret_cast<const wchar_t *>(key.utf16()),
                            reinterpret_cast<void **>(&text), &length),
             qPrintable(QStringLiteral("no %1").arg(name)));
    // The length counts the closing zero.
    QCOMPARE(QString::fromWCharArray(text, length > 0 ? int(length) - 1 : 0), value);
}

void TestProgramFile::versionNumbers()
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(versionInfo.constData(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(length, UINT(sizeof(VS_FIXEDFILEINFO)));
    QCOMPARE(fixed->dwSignature, DWORD(VS_FFI_SIGNATURE));
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(SEGMIRA_VERSION));
    const QVersionNumber fileVersion({HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                      HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)});
    const QVersionNumber productVersion({HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                                         HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)});
    QCOMPARE(fileVersion.normalized(), version.normalized());
    QCOMPARE(productVersion.normalized(), version.normalized());
}

void TestProgramFile::manifest_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("value");
    QTest::newRow("made for Windows 10 and 11")
        << "v1:assembly/compat:compatibility/compat:application/compat:supportedOS@Id"
        << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
    QTest::newRow("per-monitor density awareness, second form")
        << "v1:assembly/v3:application/v3:windowsSettings/ws2016:dpiAwareness" << "PerMonitorV2";
    QTest::newRow("per-monitor density awareness, for Windows 10 before 1607")
        << "v1:assembly/v3:application/v3:windowsSettings/ws2005:dpiAware" << "true/pm";
    QTest::newRow("UTF-8 as the 8-bit code page")
        << "v1:assembly/v3:application/v3:windowsSettings/ws2019:activeCodePage" << "UTF-8";
    QTest::newRow("the user's own rights")
        << "v1:assembly/v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel@level"
        << "asInvoker";
    QTest::newRow("its name") << "v1:assembly/v1:assemblyIdentity@name" << "Segmira";
}

void TestProgramFile::manifest()
{
    QFETCH(QString, where);
    QFETCH(QString, value);
    QString error;
    const QMultiHash<QString, QString> values = manifestValues(manifestText, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(values.values(where).contains(value),
             qPrintable(QStringLiteral("%1 holds %2").arg(where, values.values(where).join(u','))));
}

// Wine takes the Windows version to be from its prefix's settings.
void TestProgramFile::testedOnWindows10()
{
    QVERIFY(QOperatingSystemVersion::current() >= QOperatingSystemVersion::Windows10);
}

QTEST_GUILESS_MAIN(TestProgramFile)
#include "tst_programfile.moc"
