#include <QSet>
#include <sys/stat.h>

#include "playlist/search/genre_list.h"
#include "playlist/search/tag_filters.h"
#include "search_fixture.h"

using namespace searchtest;

TEST(GenreList, EntriesInTheProgramsOrderAndTheirNumbers) {
  const QStringList& g = genreListEntries();
  ASSERT_EQ(g.size(), 127);
  EXPECT_EQ(g[0], "[none]");
  EXPECT_EQ(g[4], "Acid");
  EXPECT_EQ(g[89], "Psychadelic");
  EXPECT_EQ(g[90], "Psychedelic Rock");
  EXPECT_EQ(g[101], "Rock");
  EXPECT_TRUE(g.contains("AlternRock") && g.contains("Bebob"));
  // Every genre number has its entry, and every entry but "[none]" is one genre number's.
  QSet<QString> byNumber;
  for (int n = 0; n < 126; ++n) byNumber.insert(genreListName(n));
  EXPECT_EQ(byNumber, QSet<QString>(g.begin() + 1, g.end()));
  EXPECT_EQ(genreListName(126), "");
  EXPECT_EQ(genreListName(-1), "");
  int rock = 0, pop = 0;
  for (const QString& e : g) {
    rock += e.toUpper().contains("ROCK");
    pop += e.toUpper().contains("POP");
  }
  EXPECT_EQ(rock, 14);
  EXPECT_EQ(pop, 4);
  // The tag library spells five genres otherwise; the number decides.
  struct Case { const char* tag; const char* listed; };
  const Case cases[] = {{"Alternative Rock", "AlternRock"}, {"Psychedelic", "Psychadelic"}, {"Folk Rock", "Folk-Rock"},
                        {"A Cappella", "A capella"},       {"Rock", "Rock"},               {"Sea Shanty", "Sea Shanty"},
                        {"AlternRock", "AlternRock"},       {"Dubstep", "Dubstep"},         {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(genreAsListed(c.tag), c.listed) << c.tag;
  for (int n = 0; n < 126; ++n)
    EXPECT_EQ(genreAsListed(Id3TagReader::genreNames().value(n)), genreListName(n)) << n;
}

TEST(TagFilters, ReadingAndMatchingRules) {
  const TagFilters f = readTagFilters({"  " + QString(40, 'a') + " ", " rock ", "", "t", "", "199", "[none]"});
  EXPECT_EQ(f.title, QString(30, 'A'));
  EXPECT_EQ(f.artist, "ROCK");
  EXPECT_EQ(f.copyright, "T");
  EXPECT_EQ(f.year, "199");
  EXPECT_EQ(f.genre, "");
  EXPECT_EQ(trimBlanks("\t a \t"), "\t a \t");   // blanks only

  Mp3TagFields tag{QString(30, 'a') + "bc", "Punk Rock Band", "", "", "1994", "Pop-Folk", true};
  EXPECT_TRUE(mp3Passes(tag, f));
  for (const char* year : {"1990", "1999"}) {
    tag.year = year;
    EXPECT_TRUE(mp3Passes(tag, f));
  }
  tag.year = "2001";
  EXPECT_FALSE(mp3Passes(tag, f));
  tag.year = "1994";
  // The copyright flag as a text: T and TRUE pass only a set flag, F only a clear one, E both.
  struct Cop { const char* filter; bool set, passes; };
  const Cop cops[] = {{"T", true, true}, {"TRUE", false, false}, {"F", false, true}, {"F", true, false},
                      {"E", true, true}, {"E", false, true}};
  for (const Cop& c : cops) {
    TagFilters g;
    g.copyright = c.filter;
    Mp3TagFields t;
    t.copyrighted = c.set;
    EXPECT_EQ(mp3Passes(t, g), c.passes) << c.filter << c.set;
  }
  // "Pop" passes four genres, case aside; the value is not trimmed.
  TagFilters pop;
  pop.genre = "POP";
  int passing = 0;
  for (const QString& e : genreListEntries()) {
    Mp3TagFields t;
    t.genre = e;
    passing += mp3Passes(t, pop);
  }
  EXPECT_EQ(passing, 4);
  // WMA files are not tested for album, year and genre; their copyright is a text.
  TagFilters albumOnly;
  albumOnly.album = "X";
  albumOnly.year = "1";
  albumOnly.genre = "ROCK";
  EXPECT_TRUE(wmaPasses({}, albumOnly));
  TagFilters cop;
  cop.copyright = "(C) 2003";
  EXPECT_TRUE(wmaPasses({"", "", "(c) 2003 Gale", ""}, cop));
  EXPECT_FALSE(wmaPasses({"", "", "2003", ""}, cop));
  EXPECT_EQ(tagKindOf("Mp3"), TagKind::Mp3);
  EXPECT_EQ(tagKindOf("wma"), TagKind::Wma);
  EXPECT_EQ(tagKindOf("asf"), TagKind::None);
}

TEST(TagFilters, RealTagsOfMp3AndWmaFilesAndWhatAClickShows) {
  const fs::path mp3 = root() / "caf\xE9" / "song.mp3";  // a folder whose name is not UTF-8
  const RemoveAtEnd cleanup1{root() / "caf\xE9"}, cleanup2{root() / "clip \xFF.wma"};
  writeMp3(mp3, {"Harbour", "Quay Band", "", "1998", "sea", 40, "", false, true, true});
  const fs::path v1only = root() / "v1.mp3";
  writeMp3(v1only, {"Only One", "Solo", "Lone", "2001", "c", 8, "", true, true, false});
  const fs::path wma = root() / "clip \xFF.wma";
  writeFile(wma, readFixture("clip.wma"));
  const fs::path fifo = root() / "pipe.mp3";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  RealTagSource real;

  const auto t = real.source.readMp3(mp3);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title, "Harbour");
  EXPECT_EQ(t->genre, "AlternRock");  // genre 40, whatever the library calls it
  EXPECT_FALSE(t->copyrighted);
  const auto v1 = real.source.readMp3(v1only);
  ASSERT_TRUE(v1);
  EXPECT_EQ(v1->artist, "Solo");
  EXPECT_EQ(v1->genre, "Jazz");
  EXPECT_TRUE(v1->copyrighted);
  EXPECT_FALSE(real.source.readMp3(fifo));  // not opened: it would wait for a writer
  EXPECT_FALSE(real.source.readMp3(root() / "missing.mp3"));

  const auto w = real.source.readWma(wma);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->title, "Windward");
  EXPECT_EQ(w->author, "Gale Ensemble");
  EXPECT_EQ(w->copyright, "(C) 2003 Gale");
  EXPECT_EQ(w->description, "a short clip");
  EXPECT_EQ(real.player.fileName(), "");  // let go again

  const TagFieldTexts shown = tagFieldsShown(real.source, mp3, TagKind::Mp3);
  EXPECT_EQ(shown, (TagFieldTexts{"Harbour", "Quay Band", "", "False", "sea", "1998", "AlternRock"}));
  const TagFieldTexts wmaShown = tagFieldsShown(real.source, wma, TagKind::Wma);
  EXPECT_EQ(wmaShown, (TagFieldTexts{"Windward", "Gale Ensemble", "", "(C) 2003 Gale", "a short clip", "", "[none]"}));
  EXPECT_EQ(tagFieldsShown(real.source, root() / "x.mid", TagKind::None), (TagFieldTexts{"", "", "", "", "", "", "[none]"}));
  // A genre that is no entry of the list leaves "[none]".
  ScriptedTagSource scripted;
  scripted.mp3[mp3] = {"t", "", "", "", "", "Sea Shanty", false};
  EXPECT_EQ(tagFieldsShown(scripted, mp3, TagKind::Mp3).genre, "[none]");
}
