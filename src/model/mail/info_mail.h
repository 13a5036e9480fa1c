#pragma once

/// The system's mail. Changes are told as "mail".
namespace InfoMail {

int countRedot();

}
