#pragma once

/// Mail from other players. Changes are told as "mail_person".
namespace InfoMailPerson {

int countRedot();

}
