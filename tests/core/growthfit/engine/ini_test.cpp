#include <gtest/gtest.h>

#include "app/errors.h"
#include "app/text_file.h"
#include "core/app/encodings.h"
#include "core/growthfit/engine/engine_test_util.h"
#include "growthfit/engine/fit_ini.h"
#include "growthfit/engine/ini_file.h"

namespace kv::fitting {
namespace {

TEST(IniFile, ReadsWithWindowsRules) {
    const IniFile ini = IniFile::parse(
        "; comment\r\n[Other]\r\nKey=other\r\n[initvalues]\r\n  editifi50.text =  25 \r\n"
        "Quoted=\"a b\"\r\nNum= -12 \r\nBad=12x\r\nKey=first\r\nKey=second\n");
    EXPECT_EQ(ini.value("InitValues", "EditIFI50.Text"), "25");
    EXPECT_EQ(ini.value("INITVALUES", "quoted"), "a b");
    EXPECT_EQ(ini.value("InitValues", "Key"), "first");
    EXPECT_EQ(ini.value("Other", "Key"), "other");
    EXPECT_EQ(ini.value("Missing", "Key"), std::nullopt);
    EXPECT_EQ(ini.read_string("InitValues", "Nope", "dflt"), "dflt");
    EXPECT_EQ(ini.read_integer("InitValues", "Num", 3), -12);
    EXPECT_EQ(ini.read_integer("InitValues", "Bad", 3), 3);
    EXPECT_EQ(ini.read_integer("InitValues", "Quoted", 6), 6);
}

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse) {
    IniFile ini = IniFile::parse("[InitValues]\r\nA = 1\r\nb=2\r\n\r\n[Other]\r\nX=y\r\n");
    ini.write_string("initvalues", "B", "20");      // replaced, spelling of the key kept
    ini.write_string("InitValues", "C", "3");       // appended inside the section
    ini.write_string("InitValues", "a", "1");       // the value it holds: the line stays as it stands
    ini.write_integer("New", "N", 7);               // new section at the end
    EXPECT_EQ(ini.text(), "[InitValues]\r\nA = 1\r\nb=20\r\nC=3\r\n\r\n[Other]\r\nX=y\r\n[New]\r\nN=7\r\n");
    EXPECT_EQ(IniFile::parse(ini.text()).lines(), ini.lines());
    IniFile empty;
    empty.write_string("InitValues", "K", "v");
    EXPECT_EQ(empty.text(), "[InitValues]\r\nK=v\r\n");
}

// A file comes back with the line ends it had, whichever they are: each
// line keeps its own, a line added takes the file's most common line end
// (never merging with the line end after it), and a file that ended without
// one still does; saved over the file, the bytes are the same.
TEST(IniFile, WrittenBackWithTheLineEndsItHad) {
    struct Case {
        const char* name;
        std::string text, written;
    };
    const Case cases[] = {
        {"LF", "[InitValues]\nA=1\nB=2\n[Other]\nX=y\n", "[InitValues]\nA=1\nB=20\nC=3\n[Other]\nX=y\n[New]\nN=7\n"},
        {"CR", "[InitValues]\rA=1\rB=2\r[Other]\rX=y\r", "[InitValues]\rA=1\rB=20\rC=3\r[Other]\rX=y\r[New]\rN=7\r"},
        {"CRLF", "[InitValues]\r\nA=1\r\nB=2\r\n[Other]\r\nX=y\r\n",
         "[InitValues]\r\nA=1\r\nB=20\r\nC=3\r\n[Other]\r\nX=y\r\n[New]\r\nN=7\r\n"},
        {"no end after the last line", "[InitValues]\nA=1\nB=2\n[Other]\nX=y",
         "[InitValues]\nA=1\nB=20\nC=3\n[Other]\nX=y\n[New]\nN=7"},
        {"mixed, as many CRLF as LF", "[InitValues]\nA=1\r\nB=2\r[Other]\r\nX=y\n",
         "[InitValues]\nA=1\r\nB=20\rC=3\r\n[Other]\r\nX=y\n[New]\r\nN=7\r\n"},
        {"mixed, mostly LF", "[InitValues]\r\nA=1\nB=2\n[Other]\nX=y\n",
         "[InitValues]\r\nA=1\nB=20\nC=3\n[Other]\nX=y\n[New]\nN=7\n"},
        // A lone CR added before an empty line that ends in LF would read
        // back as one CRLF, the empty line lost: it is written as CRLF.
        {"mostly CR, an empty line ending in LF", "[InitValues]\rA=1\rB=2\n\n[Other]\rX=y\r",
         "[InitValues]\rA=1\rB=20\nC=3\r\n\n[Other]\rX=y\r[New]\rN=7\r"},
        {"a byte-order mark", "\xEF\xBB\xBF[InitValues]\nA=1\nB=2\n[Other]\nX=y\n",
         "[InitValues]\nA=1\nB=20\nC=3\n[Other]\nX=y\n[New]\nN=7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::parse(c.text);
        EXPECT_EQ(ini.text(), std::string(without_bom(c.text)));  // nothing changed: every byte as read
        ini.write_string("InitValues", "B", "20");
        ini.write_string("InitValues", "C", "3");
        ini.write_integer("New", "N", 7);
        EXPECT_EQ(ini.text(), c.written);
        EXPECT_EQ(IniFile::parse(ini.text()).lines(), ini.lines());
        test::Folder dir;
        test::write_bytes(dir.path() / "vdemo.ini", c.text);
        ini.save(dir.path() / "vdemo.ini");
        const bool mark = c.text.rfind("\xEF\xBB\xBF", 0) == 0;
        EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), (mark ? "\xEF\xBB\xBF" : "") + c.written);
    }
    // The last line of a section that ends the file, without a line end.
    IniFile last = IniFile::parse("[InitValues]\nA=1");
    last.write_string("InitValues", "B", "2");
    EXPECT_EQ(last.text(), "[InitValues]\nA=1\nB=2");
}

// Keys made from data-set paths may hold "=" or line ends: they read back
// exactly and a second save replaces the line instead of adding one; other
// keys and values are written as they stand.
TEST(IniFile, KeysAndValuesWithSeparatorsReadBackExactly) {
    const std::string keys[] = {"AnimalFile/data/a=b.csv", "AnimalFile/x\r\nEditIFI50.Text=99", "k%3D", "k\n",
                                "100%", "plain/path with spaces.csv"};
    IniFile ini;
    for (int round = 1; round <= 2; ++round)
        for (const std::string& key : keys) ini.write_string("InitValues", key, key + "\nv=" + std::to_string(round));
    const IniFile back = IniFile::parse(ini.text());
    EXPECT_EQ(back.lines().size(), 1 + std::size(keys));
    for (const std::string& key : keys) EXPECT_EQ(back.value("InitValues", key), key + "\nv=2") << key;
    EXPECT_EQ(back.value("InitValues", "EditIFI50.Text"), std::nullopt);  // nothing injected
    EXPECT_EQ(back.lines()[1], "AnimalFile/data/a%3Db.csv=AnimalFile/data/a%3Db.csv%0Av%3D2");
    EXPECT_EQ(back.lines()[6], "plain/path with spaces.csv=plain/path with spaces.csv%0Av%3D2");
    ini.write_string("InitValues", "AnimalFileC:\\pigs.csv", "3");
    EXPECT_EQ(ini.lines().back(), "AnimalFileC:\\pigs.csv=3");

    // A byte-order mark does not hide the first section.
    const IniFile bom = IniFile::parse("\xEF\xBB\xBF[InitValues]\r\nA=1\r\n");
    EXPECT_EQ(bom.value("InitValues", "A"), "1");
}

TEST(FitIni, DefaultsWithoutFile) {
    test::Folder dir;
    const ParameterTexts pig = LoadFromIni(dir.path(), Species::pig);
    const char* initial[] = {"0.01", "200", "20", "30", "25"};
    const char* lower[] = {"0.0002", "50", "10", "10", "10"};
    const char* upper[] = {"0.5", "300", "60", "60", "50"};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(pig.initial[k], initial[k - 1]);
        EXPECT_EQ(pig.lower[k], lower[k - 1]);
        EXPECT_EQ(pig.upper[k], upper[k - 1]);
    }
    const ParameterTexts br = LoadFromIni(dir.path(), Species::broiler);
    EXPECT_EQ(br.initial[1], "0.04");
    EXPECT_EQ(br.upper[5], "80");
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, "sample_data_set_2"), 3);
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::broiler, "BroilerMale"), 6);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "vdemo.ini"));  // reading creates nothing
}

TEST(FitIni, RoundTripKeepsSpeciesAndDataSetsApart) {
    test::Folder dir;
    test::write_bytes(dir.path() / "vdemo.ini", "[InitValues]\r\nBiPhasesample_data_set_1=1\r\n[Mine]\r\nz=1\r\n");
    ParameterTexts pig = default_parameter_texts(Species::pig);
    pig.upper[2] = "350";
    pig.initial[3] = "20,5";  // the text is kept as typed
    SaveToIni(dir.path(), Species::pig, pig);
    SaveToIniFeedSq(dir.path(), Species::pig, "sample_data_set_1", 2);
    SaveToIniFeedSq(dir.path(), Species::broiler, "sample_data_set_1", 5);

    EXPECT_EQ(LoadFromIni(dir.path(), Species::pig), pig);
    EXPECT_EQ(LoadFromIni(dir.path(), Species::broiler), default_parameter_texts(Species::broiler));
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, "sample_data_set_1"), 2);
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::broiler, "sample_data_set_1"), 5);
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, "sample_data_set_2"), 3);

    const std::string text = test::read_bytes(dir.path() / "vdemo.ini");
    EXPECT_NE(text.find("EditUmeanPD.Text=350\r\n"), std::string::npos);
    EXPECT_NE(text.find("AnimalFilesample_data_set_1=2\r\n"), std::string::npos);
    EXPECT_NE(text.find("BiPhasesample_data_set_1=1\r\n"), std::string::npos);  // others' keys kept
    EXPECT_NE(text.find("[Mine]\r\nz=1\r\n"), std::string::npos);
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n", 0) + 1);
}

TEST(FitIni, BadPlanValueGivesDefaultAndWriteFailureNamesTheFile) {
    test::Folder dir;
    test::write_bytes(dir.path() / "vdemo.ini", "[InitValues]\nAnimalFilex=2.5\nBroilerFilex=\n");
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, "x"), 3);
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::broiler, "x"), 6);
    const auto missing = dir.path() / "no" / "such";
    try {
        SaveToIni(missing, Species::pig, default_parameter_texts(Species::pig));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("vdemo.ini"), std::string::npos) << e.what();
    }
}

// vdemo.ini with LF line ends, as an editor on Linux saves it: a fit's save
// of the limits and a plan choice change only their own lines, and every
// line keeps its LF.
TEST(FitIni, SavedWithTheLineEndsItHad) {
    test::Folder dir;
    const std::string text = "; my settings\n[InitValues]\nEditUmeanPD.Text=350\nAnimalFilex=2\n[Mine]\nz=1\n";
    test::write_bytes(dir.path() / "vdemo.ini", text);
    ParameterTexts pig = default_parameter_texts(Species::pig);
    pig.upper[2] = "350";
    SaveToIni(dir.path(), Species::pig, pig);
    SaveToIniFeedSq(dir.path(), Species::pig, "x", 4);
    const std::string saved = test::read_bytes(dir.path() / "vdemo.ini");
    EXPECT_EQ(saved.find('\r'), std::string::npos) << saved;
    EXPECT_EQ(saved.rfind("; my settings\n[InitValues]\nEditUmeanPD.Text=350\nAnimalFilex=4\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\n[Mine]\nz=1\n"), std::string::npos) << saved;
    EXPECT_EQ(LoadFromIni(dir.path(), Species::pig), pig);
    // A save that changes no value leaves the file as it is.
    SaveToIni(dir.path(), Species::pig, pig);
    EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), saved);
}

// vdemo.ini changed by another program while a window has it open: the
// window's save writes its own changes into the file as it is then, every
// key and line it did not change as the other program left them, a limit
// the other program wrote included; one that both changed takes the
// window's.
TEST(FitIni, ASaveKeepsWhatTheFileGainedSinceTheWindowReadIt) {
    test::Folder dir;
    const std::filesystem::path ini = dir.path() / "vdemo.ini";
    test::write_bytes(ini, "[InitValues]\r\nEditUmeanPD.Text=350\r\nEditLFI50.Text=12\r\n");
    ParameterTexts as_read = LoadFromIni(dir.path(), Species::pig);
    ParameterTexts window = as_read;
    window.upper[3] = "55";   // the window changes the upper limit of FI50
    window.upper[2] = "340";  // and that of meanPD
    test::write_bytes(ini,
                      "[InitValues]\r\nEditUmeanPD.Text=360\r\nEditLFI50.Text=11\r\nAnimalFileother=5\r\n"
                      "[Mine]\r\nz=1\r\n");
    EXPECT_EQ(SaveToIni(dir.path(), Species::pig, window, &as_read), "");
    const std::string saved = test::read_bytes(ini);
    EXPECT_EQ(saved.rfind("[InitValues]\r\nEditUmeanPD.Text=340\r\nEditLFI50.Text=11\r\nAnimalFileother=5\r\n", 0), 0u)
        << saved;
    EXPECT_NE(saved.find("EditUFI50.Text=55\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Mine]\r\nz=1\r\n"), std::string::npos) << saved;
    EXPECT_EQ(as_read.upper[3], "55");
    EXPECT_EQ(as_read.lower[3], "12");  // still the window's reading: the file's 11 stays at the next save
    EXPECT_EQ(SaveToIni(dir.path(), Species::pig, window, &as_read), "");
    EXPECT_EQ(test::read_bytes(ini), saved);
    // Without what the window read, every text is the window's (as before).
    SaveToIni(dir.path(), Species::pig, window);
    EXPECT_NE(test::read_bytes(ini).find("EditLFI50.Text=12\r\n"), std::string::npos);
}

// vdemo.ini in UTF-8 throughout with keys another program added, in many
// scripts: a limit typed in the window changes its own line, and every
// other line stays the same bytes (nothing read in the code page, nothing
// re-encoded), without a notice.
TEST(FitIni, KeysInEveryScriptThatAnotherProgramAddedStayAsTheyAre) {
    test::Folder dir;
    const std::filesystem::path ini = dir.path() / "vdemo.ini";
    const std::string others = "[Notes]\r\nKommentar=Gr\xC3\xBC\xC3\x9F" "e, MA\xC3\x9F\xE2\x84\xA2 2\r\n"
                               "N\xC3\xA9v=\xC3\x86r\xC3\xB8 \xE2\x82\xAC" "5\r\n"
                               "Notiz=\xC5\x81\xC3\xB3" "d\xC5\xBA \xE7\x8C\xAA M\xC9\x99mm\xC9\x99" "dov K\xC9\x94" "fi "
                               "\xD7\x9B\xD7\x94\xD7\x9F\r\n";
    test::write_bytes(ini, "[InitValues]\r\nEditUFI50.Text=60\r\n" + others);
    EXPECT_EQ(file_encoding_notice(ini), "");
    ParameterTexts as_read = LoadFromIni(dir.path(), Species::pig);
    ParameterTexts window = as_read;
    window.upper[3] = "55";
    EXPECT_EQ(SaveToIni(dir.path(), Species::pig, window, &as_read), "");
    const std::string saved = test::read_bytes(ini);
    EXPECT_NE(saved.find("EditUFI50.Text=55\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(others), std::string::npos) << saved;
}

// A program that writes vdemo.ini between the reading and the writing of a
// save: the save reads it again and makes its change there, so the other
// program's line stays; a save that changes the file's encoding says so.
TEST(FitIni, AChangeMadeAgainWhereTheFileChangedMeanwhileAndItsNotice) {
    test::Folder dir;
    const std::filesystem::path ini = dir.path() / "vdemo.ini";
    test::write_bytes(ini, "[InitValues]\r\nAnimalFilea=2\r\n");
    int calls = 0;
    const std::string notice = change_settings(dir.path(), [&](IniFile& f) {
        if (++calls == 1) test::write_bytes(ini, "[InitValues]\r\nAnimalFilea=2\r\nAnimalFileb=3\r\n");
        f.write_integer(ini_section, "AnimalFilea", 4);
    });
    EXPECT_EQ(notice, "");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(test::read_bytes(ini), "[InitValues]\r\nAnimalFilea=4\r\nAnimalFileb=3\r\n");

    // Lines in UTF-8 and in the code page, written in one: every save says so.
    const std::string mixed = "[InitValues]\r\nAnimalFileM\xFCller=2\r\nAnimalFile\xC5\x81\xC3\xB3" "d\xC5\xBA=3\r\n";
    for (int path = 0; path < 3; ++path) {
        SCOPED_TRACE(path);
        test::write_bytes(ini, mixed);
        ParameterTexts pig = default_parameter_texts(Species::pig);
        pig.upper[2] = "320";
        const std::string said = path == 0   ? SaveToIni(dir.path(), Species::pig, pig)
                                 : path == 1 ? SaveToIniFeedSq(dir.path(), Species::pig, "x", 4)
                                             : follow_plan_change(dir.path(), {PlanChange::Kind::deleted, 2, "P"});
        EXPECT_EQ(said.rfind("vdemo.ini held lines in UTF-8 and in the Windows code page (Windows-1252): it is written "
                             "in ",
                             0),
                  0u)
            << said;
    }
}

// vdemo.ini in UTF-16 with a broken character: every reader takes the
// defaults, and says so naming the file; what it holds is not written over.
TEST(FitIni, AFileThatCannotBeDecodedGivesTheDefaultsAndIsLeftAsItIs) {
    test::Folder dir;
    // "[InitValues]\nEditUmeanPD.Text=350\n" and half of a character pair.
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[InitValues]\nEditUmeanPD.Text=350\n")) bytes += std::string{c, '\0'};
    bytes += std::string("\x3D\xD8", 2);
    test::write_bytes(dir.path() / "vdemo.ini", bytes);
    std::string unread;
    EXPECT_EQ(LoadFromIni(dir.path(), Species::pig, &unread), default_parameter_texts(Species::pig));
    EXPECT_NE(unread.find((dir.path() / "vdemo.ini").string() + " cannot be decoded: the text is UTF-16, and line 3"),
              std::string::npos)
        << unread;
    EXPECT_NE(unread.find("the defaults are"), std::string::npos) << unread;
    EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::broiler, "x"), 6);
    ParameterTexts pig = default_parameter_texts(Species::pig);
    pig.upper[2] = "320";
    SaveToIni(dir.path(), Species::pig, pig);
    SaveToIniFeedSq(dir.path(), Species::pig, "x", 4);
    EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), bytes);
    // A file that reads names nothing.
    test::write_bytes(dir.path() / "vdemo.ini", "[InitValues]\r\n");
    (void)LoadFromIni(dir.path(), Species::pig, &unread);
    EXPECT_EQ(unread, "");
}

// vdemo.ini in each encoding an editor may save it in, a data file with
// accents in its key: the key reads as the window names the file, and a
// save keeps the file's encoding and every line it did not change; a name
// the code page has no place for makes it UTF-8 whole.
TEST(FitIni, ReadByTheRuleOfEveryFileAndWrittenBackInItsEncoding) {
    const std::string name = "C:\\Daten\\M\xC3\xBCller \xE2\x82\xAC.csv";
    const std::string text = "[InitValues]\r\nAnimalFile" + name + "=2\r\nEditUmeanPD.Text=350\r\n";
    for (const kv::test::EncodingCase& e : kv::test::file_encodings()) {
        SCOPED_TRACE(e.name);
        test::Folder dir;
        const std::string bytes = kv::test::in_encoding(text, e.encoding);
        test::write_bytes(dir.path() / "vdemo.ini", bytes);
        EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, name), 2);
        EXPECT_EQ(LoadFromIni(dir.path(), Species::pig).upper[2], "350");
        SaveToIniFeedSq(dir.path(), Species::pig, name, 2);
        EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), bytes);
        SaveToIniFeedSq(dir.path(), Species::pig, name, 4);
        EXPECT_EQ(kv::test::encoding_name(test::read_bytes(dir.path() / "vdemo.ini")), e.name);
        EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, name), 4);
        const std::string other = "\xC5\x90szi.csv";  // "Őszi": not in the code page
        SaveToIniFeedSq(dir.path(), Species::pig, other, 5);
        EXPECT_EQ(kv::test::encoding_name(test::read_bytes(dir.path() / "vdemo.ini")),
                  kv::test::is_code_page(e.encoding) ? "UTF8WithBom" : e.name);
        EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, name), 4);
        EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, other), 5);
    }
}

// vdemo.ini whose lines are in the encodings their programs wrote them in
// (encodings.h: one_encoding_files), data files named by the names in its
// keys: each key reads as the window names its file (the case the bytes
// cannot decide as documented), and the file's notice names exactly the
// lines read otherwise; a save that changes no value leaves it as it is;
// after a save for another data file, every key still reads and the file
// is in one encoding (that of most of its lines where every name fits,
// else UTF-8 with a mark).
TEST(FitIni, EachLineIsReadInTheEncodingItsBytesShow) {
    for (const kv::test::OneEncodingFile& e : kv::test::one_encoding_files()) {
        SCOPED_TRACE(e.name);
        test::Folder dir;
        std::string text = "[InitValues]\r\n";
        for (std::size_t k = 0; k < e.names.size(); ++k)
            text += "AnimalFileC:\\Daten\\" + e.names[k].typed + ".csv=" + std::to_string(k + 2) + "\r\n";
        const std::string bytes = kv::test::one_encoding_bytes(e, text);
        test::write_bytes(dir.path() / "vdemo.ini", bytes);
        EXPECT_EQ(file_encoding_notice(dir.path() / "vdemo.ini"), kv::test::expected_encoding_notice(e, text, "vdemo.ini"));
        const auto key = [](const std::string& name) { return "C:\\Daten\\" + name + ".csv"; };
        for (std::size_t k = 0; k < e.names.size(); ++k)
            EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, key(e.names[k].read_as())), static_cast<int>(k) + 2)
                << k;
        SaveToIniFeedSq(dir.path(), Species::pig, key(e.names[0].read_as()), 2);
        EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), bytes);

        SaveToIniFeedSq(dir.path(), Species::pig, "C:\\Daten\\other.csv", 5);
        EXPECT_EQ(kv::test::encoding_name(test::read_bytes(dir.path() / "vdemo.ini")), e.written);
        for (std::size_t k = 0; k < e.names.size(); ++k)
            EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, key(e.names[k].read_as())), static_cast<int>(k) + 2)
                << k;
        EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, "C:\\Daten\\other.csv"), 5);
        // Saved again with the values it holds: the same bytes, twice.
        const std::string once = test::read_bytes(dir.path() / "vdemo.ini");
        for (int again = 0; again < 2; ++again) {
            SaveToIniFeedSq(dir.path(), Species::pig, "C:\\Daten\\other.csv", 5);
            EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), once);
        }
        // A data file named in any script: its key reads back as typed.
        for (const std::string& name : kv::test::names_typed_in_every_script()) {
            SCOPED_TRACE(name);
            test::write_bytes(dir.path() / "vdemo.ini", bytes);
            const std::string typed_key = "C:\\Neu\\" + name + ".csv";
            SaveToIniFeedSq(dir.path(), Species::pig, typed_key, 7);
            EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, typed_key), 7);
            for (std::size_t k = 0; k < e.names.size(); ++k)
                EXPECT_EQ(LoadFromIniFeedSq(dir.path(), Species::pig, key(e.names[k].read_as())), static_cast<int>(k) + 2)
                    << k;
            const std::string saved = test::read_bytes(dir.path() / "vdemo.ini");
            SaveToIniFeedSq(dir.path(), Species::pig, typed_key, 7);
            EXPECT_EQ(test::read_bytes(dir.path() / "vdemo.ini"), saved);
        }
    }
}

}  // namespace
}  // namespace kv::fitting
