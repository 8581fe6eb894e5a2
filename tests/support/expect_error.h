#pragma once
// One check for a call that must end with the library's error:
//
//   EXPECT_ERROR(q.open(), MessageHas("no such table"));
//   EXPECT_ERROR(write_file_atomically(path, "x"), HasCode(EACCES)) << c.what;
//   EXPECT_ERROR(c.open(), AllOf(MessageHas("malformed"), Not(MessageHas("secret"))));
//   EXPECT_ERROR(load(bytes), Message(StartsWith("bad template")));
//
// The failure says what happened instead: no error, another exception, or
// the error with its whole message and code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <string>

#include "platform/error.h"

namespace tarvex::test {

//! A tarvex::Error whose message holds `part`.
MATCHER_P(MessageHas, part, std::string(negation ? "has no message holding \"" : "has a message holding \"") +
                                std::string(part) + "\"") {
    return std::string(arg.what()).find(part) != std::string::npos;
}

//! A tarvex::Error whose message matches `matcher` (a matcher of texts).
MATCHER_P(Message, matcher, "has a message that " + ::testing::DescribeMatcher<std::string>(matcher, negation)) {
    return ::testing::ExplainMatchResult(matcher, std::string(arg.what()), result_listener);
}

//! A tarvex::Error with the code `code`.
MATCHER_P(HasCode, code, std::string(negation ? "has a code other than " : "has the code ") +
                             ::testing::PrintToString(code)) {
    return arg.code() == code;
}

//! The assertion behind EXPECT_ERROR.
template <class Call, class ErrorMatcher>
::testing::AssertionResult ThrowsErrorThat(const char* call_text, const char* matcher_text, Call&& call,
                                           const ErrorMatcher& error_matcher) {
    const ::testing::Matcher<const Error&> matcher = error_matcher;
    try {
        call();
    } catch (const Error& e) {
        ::testing::StringMatchResultListener listener;
        if (matcher.MatchAndExplain(e, &listener)) return ::testing::AssertionSuccess();
        std::ostringstream wanted;
        matcher.DescribeTo(&wanted);
        return ::testing::AssertionFailure() << call_text << " failed with \"" << e.what() << "\" (code " << e.code()
                                             << "), not with an error that " << wanted.str() << " (" << matcher_text
                                             << ") " << listener.str();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << call_text << " threw another exception: " << e.what();
    } catch (...) {
        return ::testing::AssertionFailure() << call_text << " threw something that is no exception";
    }
    return ::testing::AssertionFailure() << call_text << " did not fail";
}

}  // namespace tarvex::test

//! Expects `statement` to throw a tarvex::Error that `matcher` matches.
#define EXPECT_ERROR(statement, matcher) \
    EXPECT_PRED_FORMAT2(::tarvex::test::ThrowsErrorThat, [&] { statement; }, matcher)
