/* Created by Sarnaby: search data */
sarnabySearchData(`/		.htm
moved	Moved	78	11sr8s			de/seite.htm
`);
