// How a drop kind writes itself into a mail content (its
// IDropable::StoreInMail): the kind's stored number and its form as compact
// JSON without nulls; how the kind registers the reading of that form back
// (MailBoxContent::GetContentData asks the reader of the stored number); and
// the name rule several kinds share (IDropable::MailName).
#pragma once

#include "framework/JsonExtensions.h"
#include "social/MailboxRecords.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Valdrenn {

template <class T>
bool StoreMailForm(MailBoxContent& content, MailBoxContent::ContentType kind, const T& form)
{
    content.Type = kind;
    content.Data = VelkoCore::JsonExtensions::SerializeToJson(form, false, false);
    return true;
}

// Reads the data stored under `kind` back into its drop; null when it does
// not read (logged).
using MailFormReader = std::shared_ptr<IDropable> (*)(const std::string& data, MailBoxContent::ContentType kind);

// Registers the reader of the drops stored under `kind`. A stored number has
// one reader: a second registration is a programming error (thrown at
// start-up). Use the macro at namespace scope in the kind's family file,
// beside its StoreInMail.
bool RegisterMailForm(MailBoxContent::ContentType kind, MailFormReader reader);
#define VALDRENN_REGISTER_MAIL_FORM(Kind, Reader)                    \
    inline const bool ValdrennMailForm_##Kind = ::Valdrenn::RegisterMailForm( \
        ::Valdrenn::MailBoxContent::ContentType::Kind, Reader)

// The reader registered for `kind`; null for none (None, the removed kinds,
// numbers outside the table, the shop product of kind 18).
MailFormReader MailFormReaderOf(MailBoxContent::ContentType kind);

// Logs a stored form that did not read: its kind and why.
void LogUnreadMailForm(MailBoxContent::ContentType kind, const char* why);

// Form T read from its JSON and made into its drop by `make`; null (logged)
// when the JSON does not read as T.
template <class T, class Make>
std::shared_ptr<IDropable> ReadMailForm(const std::string& data, MailBoxContent::ContentType kind, Make&& make)
{
    try {
        return make(VelkoCore::JsonExtensions::DeserializeJson<T>(data));
    } catch (const std::exception& error) {
        LogUnreadMailForm(kind, error.what());
        return nullptr;
    }
}

// A drop stored as its own JSON form.
template <class T>
std::shared_ptr<IDropable> ReadMailDrop(const std::string& data, MailBoxContent::ContentType kind)
{
    return ReadMailForm<T>(data, kind, [](T value) { return std::make_shared<T>(std::move(value)); });
}

// A design record's id stored as a whole decimal 32-bit integer; none
// otherwise.
std::optional<std::int32_t> ReadMailId(const std::string& data);

// The mail's own name when it has a non-empty one, else `otherwise`.
inline std::string MailTitleOr(const std::optional<std::string>& title, std::string otherwise)
{
    return title && !title->empty() ? *title : std::move(otherwise);
}

}  // namespace Valdrenn
