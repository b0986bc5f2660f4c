// The table of script verbs: each verb stands once, under the word the
// reader knows it by, with a function that carries it out.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/headless/script.h"
#include "platform/headless/script_verbs.h"

namespace zolt {
namespace {

TEST(ScriptVerbTable, EveryVerbStandsOnceAndIsFoundByItsOwnVerb) {
  std::set<ScriptVerb> verbs;
  for (const ScriptVerbEntry& entry : ScriptVerbs()) {
    SCOPED_TRACE(std::string(entry.word));
    EXPECT_TRUE(verbs.insert(entry.verb).second) << "a verb stands twice";
    EXPECT_EQ(&ScriptVerbOf(entry.verb), &entry);
    EXPECT_NE(entry.read, nullptr);
    EXPECT_NE(entry.run, nullptr);
  }
  // The last verb of ScriptVerb closes the table: none is left without an
  // entry.
  EXPECT_EQ(verbs.size(), static_cast<size_t>(ScriptVerb::State) + 1);
}

TEST(ScriptVerbTable, TheReaderKnowsEveryWordOfTheTable) {
  for (const ScriptVerbEntry& entry : ScriptVerbs()) {
    const std::string word(entry.word);
    SCOPED_TRACE(word);
    for (char c : word) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << "words are written in lower case";
    // The word alone: either a command of one of the word's verbs or a line
    // the word's own reading refuses, never an unknown command.
    ScriptReader reader(word + "\n");
    ScriptCommand command;
    ScriptError error;
    const ScriptReader::Result result = reader.Next(&command, &error);
    if (result == ScriptReader::Result::Command) {
      EXPECT_EQ(ScriptVerbOf(command.verb).word, entry.word);
    } else {
      ASSERT_EQ(result, ScriptReader::Result::Error);
      EXPECT_EQ(error.message.find("unknown command"), std::string::npos) << error.message;
    }
  }
}

}  // namespace
}  // namespace zolt
