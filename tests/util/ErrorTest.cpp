#include "qvbase/util/Error.h"
#include "qvbase/util/Exception.h"
#include "qvbase/util/Result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SampleError : public Util::BasicError<SampleError>
{
public:
    SampleError(std::int32_t code, const char* format) : Util::BasicError<SampleError>("Sample", code, format) {}
};

class OtherError : public Util::BasicError<OtherError>
{
public:
    OtherError() : Util::BasicError<OtherError>("Other", 9, "other %1") {}
};

std::vector<std::string> ArgTexts(const Util::Error& error)
{
    std::vector<std::string> texts;
    const Util::ErrorArgs args = error.GetArgs();
    for (unsigned i = 0; i < args.count; ++i)
        texts.push_back(args.data[i].Bytes());
    return texts;
}

TEST(BasicError, ArgumentsFillThePlaceholdersInOrderAndSurplusOnesAreAppended)
{
    SampleError error(3, "Attempt to read %1 bytes, only read %2 bytes");
    error.AddArg(std::uint32_t{100}).AddArg(std::uint64_t{40});
    EXPECT_EQ(error.GetMessage(), "Attempt to read 100 bytes, only read 40 bytes");
    EXPECT_EQ(error.GetFormat(), "Attempt to read %1 bytes, only read %2 bytes");
    EXPECT_EQ(ArgTexts(error), (std::vector<std::string>{"100", "40"}));

    SampleError surplus(0, "%2 then %1");
    surplus.AddArg(String("a")).AddArg(String("b")).AddArg(String("c"));
    EXPECT_EQ(surplus.GetMessage(), "b then ac");
}

TEST(BasicError, WithoutArgumentsTheFormatIsTheMessageAndTheViewIsNull)
{
    SampleError error(2, "Error opening %1");
    EXPECT_EQ(error.GetMessage(), "Error opening %1");
    EXPECT_EQ(error.GetArgs().data, nullptr);
    EXPECT_EQ(error.GetArgs().count, 0u);
    EXPECT_EQ(error.GetCategory(), "Sample");
    EXPECT_EQ(error.GetCode(), 2);
}

TEST(BasicError, NullArgumentIsStoredAsAnEmptyText)
{
    SampleError error(0, "[%1]");
    error.AddArg(String());
    ASSERT_EQ(error.GetArgs().count, 1u);
    EXPECT_FALSE(error.GetArgs().data[0].IsNull());
    EXPECT_EQ(error.GetMessage(), "[]");
}

TEST(ErrorVariant, DescribesItselfAsTheHeldError)
{
    using Variant = Util::ErrorVariant<OtherError, SampleError>;
    SampleError sample(6, "Remove failed %1");
    sample.AddArg(String("x"));
    const Variant variant(sample);
    EXPECT_EQ(variant.Index(), 1u);
    EXPECT_TRUE(variant.Holds<SampleError>());
    EXPECT_EQ(variant.GetCategory(), "Sample");
    EXPECT_EQ(variant.GetCode(), 6);
    EXPECT_EQ(variant.GetMessage(), "Remove failed x");
    const Util::Error& asInterface = variant;
    EXPECT_EQ(ArgTexts(asInterface), (std::vector<std::string>{"x"}));

    const Variant copy = variant;
    EXPECT_EQ(copy.Get<SampleError>().GetMessage(), "Remove failed x");
    EXPECT_EQ(Variant(OtherError()).Index(), 0u);
}

TEST(Result, FailedResultThrowsOnValueAndCopiesKeepTheError)
{
    SampleError error(3, "short %1");
    error.AddArg(std::uint32_t{4});
    const Util::Result<int, SampleError> failed(error);
    EXPECT_FALSE(failed.IsOk());
    try {
        (void)failed.Value();
        FAIL() << "expected an exception";
    } catch (const Util::BadExpectedAccess<SampleError>& e) {
        EXPECT_STREQ(e.what(), "Found an error instead of the expected value.");
        EXPECT_EQ(e.GetError().GetMessage(), "short 4");
    }
    const auto copy = failed;
    EXPECT_EQ(copy.GetError().GetCategory(), error.GetCategory());
    EXPECT_EQ(copy.GetError().GetCode(), error.GetCode());
    EXPECT_EQ(copy.GetError().GetFormat(), error.GetFormat());
    EXPECT_EQ(ArgTexts(copy.GetError()), ArgTexts(error));
}

TEST(Result, FailurePassesOnToAnotherValueTypeUnchanged)
{
    const Util::Result<void, SampleError> openFailed(SampleError(2, "Error opening file"));
    const Util::Result<std::vector<char>, SampleError> readAll = openFailed;
    EXPECT_FALSE(readAll.IsOk());
    EXPECT_EQ(readAll.GetError().GetMessage(), "Error opening file");
    const Util::Result<void, SampleError> back = readAll;
    EXPECT_EQ(back.GetError().GetCode(), 2);
    EXPECT_THROW(back.Value(), std::logic_error);
}

TEST(Result, SuccessCarriesTheValue)
{
    const Util::Result<std::string, SampleError> ok(std::string("bytes"));
    EXPECT_TRUE(ok.IsOk());
    EXPECT_EQ(ok.Value(), "bytes");
    EXPECT_THROW((void)ok.GetError(), std::logic_error);
    EXPECT_TRUE((Util::Result<void, SampleError>::Success().IsOk()));
}

TEST(ExceptionBase, DescribeOfAMessageAloneShowsTheUnfilledSite)
{
    const Exception::Base e(String("boom"));
    EXPECT_EQ(e.Describe(), "Base:\n\tboom\n\t (-1): Thrown, GetLastError(): 4294967295\n");
    EXPECT_STREQ(e.what(), "boom");
}

TEST(ExceptionBase, ThrowSiteRecordsFileLineAndErrno)
{
    try {
        errno = 13;
        QV_THROW(Exception::Base, String("denied"));
    } catch (const Exception::Base& e) {
        const Exception::Base copy = e;
        EXPECT_EQ(copy.GetMessage(), "denied");
        EXPECT_TRUE(copy.GetSourceFile().EndsWith(String("ErrorTest.cpp")));
        EXPECT_GT(copy.GetLine(), 0);
        EXPECT_EQ(copy.GetOsError(), 13u);
        const String site = String("(") + String::Number(copy.GetLine()) + "): Thrown, GetLastError(): 13\n";
        EXPECT_TRUE(copy.Describe().EndsWith(site));
    }
}

} // namespace
