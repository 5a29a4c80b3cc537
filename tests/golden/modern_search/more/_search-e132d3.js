/* Created by Sarnaby: search data */
sarnabySearchData(`/de/	 Seite	.htm	de
andere	Andere	b9	11stgu		de-AT
`);
