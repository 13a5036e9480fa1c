#pragma once

/// The player's questions to customer service. Changes are told as "service".
namespace InfoService {

int countRedot();

}
