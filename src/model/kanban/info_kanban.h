#pragma once

/// The notice board. Changes are told as "kanban".
namespace InfoKanban {

int countRedot();

}
